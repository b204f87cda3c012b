// Resource lookup (designer files over generated ones, unsafe paths, stand-ins) and the
// generated textures themselves.

#include "engine/core/Log.h"
#include "engine/resources/Assets.h"
#include "engine/resources/Resources.h"
#include "game/common/Country.h"

#include "../support/ScopedEnv.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace topbin {
namespace {

namespace fs = std::filesystem;

using test::ScopedEnv;

void writePng(const fs::path& file, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    fs::create_directories(file.parent_path());
    std::vector<uint8_t> px(size_t(w * h) * 4);
    for (size_t i = 0; i < px.size(); i += 4)
        px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
    ASSERT_TRUE(stbi_write_png(file.c_str(), w, h, 4, px.data(), w * 4));
}

void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Two empty roots, one for designer files and one for generated ones.
class ResourcesTest : public ::testing::Test {
protected:
    Assets cache_;
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "topbin-res-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        assets_ = root_ / "assets";
        generated_ = root_ / "generated";
        fs::create_directories(assets_);
        fs::create_directories(generated_);
        envAssets_.emplace("TOPBIN_ASSETS", assets_.c_str());
        envGenerated_.emplace("TOPBIN_GENERATED", generated_.c_str());
        cache_.images.clear();
        Log::setEcho(false);
        Log::beginCapture();
    }
    void TearDown() override {
        Log::endCapture();
        Log::setEcho(true);
        cache_.images.clear();
        envGenerated_.reset();
        envAssets_.reset();
        fs::remove_all(root_);
    }

    fs::path root_, assets_, generated_;
    std::optional<ScopedEnv> envAssets_, envGenerated_;
};

TEST_F(ResourcesTest, DesignerFileTakesOverTheGeneratedOne) {
    writePng(generated_ / "Uniform/UniformFootball_Brazil.png", 2, 2, 255, 0, 0);
    const ImageData& generated = Resources::loadImage(cache_, "Uniform/UniformFootball_Brazil");
    EXPECT_EQ(generated.width, 2);
    EXPECT_FALSE(generated.standIn);
    EXPECT_EQ(generated.pixels[0], 255);

    writePng(assets_ / "Uniform/UniformFootball_Brazil.png", 4, 3, 0, 0, 255);
    cache_.images.clear();
    const ImageData& replaced = Resources::loadImage(cache_, "Uniform/UniformFootball_Brazil");
    EXPECT_EQ(replaced.width, 4);
    EXPECT_EQ(replaced.height, 3);
    EXPECT_EQ(replaced.pixels[0], 0);
    EXPECT_EQ(replaced.pixels[2], 255);
    EXPECT_EQ(Resources::find("Uniform/UniformFootball_Brazil", ResourceKind::Image),
              (assets_ / "Uniform/UniformFootball_Brazil.png").string());
    EXPECT_TRUE(Log::captured().empty());
}

TEST_F(ResourcesTest, SoundsAreWavOrOggAndTheFolderOrderComesFirst) {
    writeText(generated_ / "Sound/shoot.wav", "x");
    EXPECT_EQ(Resources::find("Sound/shoot", ResourceKind::Sound), (generated_ / "Sound/shoot.wav").string());
    // A designer's Ogg file beats the generated WAV.
    writeText(assets_ / "Sound/shoot.ogg", "x");
    EXPECT_EQ(Resources::find("Sound/shoot", ResourceKind::Sound), (assets_ / "Sound/shoot.ogg").string());
    // Kinds keep to their own extensions; a folder of the name is no file.
    EXPECT_EQ(Resources::find("Sound/shoot", ResourceKind::Image), "");
    fs::create_directories(generated_ / "Sound/net.wav");
    EXPECT_EQ(Resources::find("Sound/net", ResourceKind::Sound), "");
}

TEST_F(ResourcesTest, UnsafePathsFindNothingEvenWhenTheFileExists) {
    // Files that the unsafe paths below would reach if they were followed.
    writePng(root_ / "outside.png", 1, 1, 1, 2, 3);
    writePng(generated_ / "Sound/shoot.png", 1, 1, 1, 2, 3);
    writePng(generated_ / "shoot.png", 1, 1, 1, 2, 3);
    const std::string absolute = (generated_ / "shoot").string();
    const char* cases[] = {
        "../outside", "Sound/../../outside", "Sound/../shoot", "./shoot", "Sound//shoot", "Sound\\shoot", "",
        "/shoot",     absolute.c_str()};
    for (const char* path : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Resources::find(path, ResourceKind::Image), "");
        EXPECT_TRUE(Resources::loadImage(cache_, path).standIn);
    }
    EXPECT_NE(Resources::find("Sound/shoot", ResourceKind::Image), "");
    auto lines = Log::captured();
    ASSERT_EQ(lines.size(), std::size(cases));
    EXPECT_EQ(lines[0], "bad texture path '../outside', using a stand-in");
}

TEST_F(ResourcesTest, MissingOrBrokenImagesGiveTheStandInAndOneWarningEach) {
    writeText(generated_ / "Net/net.png", "not a png at all");
    const ImageData& missing = Resources::loadImage(cache_, "Marker/nowhere");
    EXPECT_TRUE(missing.standIn);
    ASSERT_EQ(missing.width, 64);
    ASSERT_EQ(missing.height, 64);
    // Magenta and black checks of 8 pixels.
    auto px = [&](int x, int y) { return &missing.pixels[size_t(y * 64 + x) * 4]; };
    EXPECT_EQ(px(0, 0)[0], 255);
    EXPECT_EQ(px(0, 0)[1], 0);
    EXPECT_EQ(px(0, 0)[2], 255);
    EXPECT_EQ(px(8, 0)[0], 0);
    EXPECT_EQ(px(8, 8)[0], 255);

    const ImageData& broken = Resources::loadImage(cache_, "Net/net");
    EXPECT_TRUE(broken.standIn);
    for (int i = 0; i < 3; ++i) {
        Resources::loadImage(cache_, "Marker/nowhere");
        Resources::loadImage(cache_, "Net/net");
    }
    auto lines = Log::captured();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "missing texture 'Marker/nowhere', using a stand-in");
    EXPECT_TRUE(lines[1].starts_with("cannot read texture 'Net/net' (")) << lines[1];
    EXPECT_TRUE(lines[1].ends_with("), using a stand-in")) << lines[1];
}

TEST_F(ResourcesTest, CacheHandsOutTheSameImageUntilCleared) {
    writePng(generated_ / "Sky/sky.png", 3, 3, 9, 9, 9);
    const ImageData* first = &Resources::loadImage(cache_, "Sky/sky");
    EXPECT_EQ(&Resources::loadImage(cache_, "Sky/sky"), first);
    // A file that changes on disk is seen only after the cache is cleared.
    writePng(generated_ / "Sky/sky.png", 5, 5, 9, 9, 9);
    EXPECT_EQ(Resources::loadImage(cache_, "Sky/sky").width, 3);
    cache_.images.clear();
    EXPECT_EQ(Resources::loadImage(cache_, "Sky/sky").width, 5);
}

// ---- the textures the build generated ----

class GeneratedTexturesTest : public ::testing::Test {
protected:
    Assets cache_;
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "topbin-res-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        emptyAssets_ = pattern;
        // Only the build's own folder: no designer file may hide a missing generated one.
        envAssets_.emplace("TOPBIN_ASSETS", emptyAssets_.c_str());
        envGenerated_.emplace("TOPBIN_GENERATED", nullptr);
        cache_.images.clear();
        Log::setEcho(false);
        Log::beginCapture();
    }
    void TearDown() override {
        EXPECT_TRUE(Log::endCapture().empty());
        Log::setEcho(true);
        cache_.images.clear();
        envGenerated_.reset();
        envAssets_.reset();
        fs::remove_all(emptyAssets_);
    }

    const ImageData& image(const std::string& path, int w, int h) {
        const ImageData& img = Resources::loadImage(cache_, path);
        EXPECT_FALSE(img.standIn) << path;
        EXPECT_EQ(img.width, w) << path;
        EXPECT_EQ(img.height, h) << path;
        return img;
    }

    fs::path emptyAssets_;
    std::optional<ScopedEnv> envAssets_, envGenerated_;
};

struct Stats {
    int transparent = 0, opaque = 0;
    int white = 0; ///< near-white and mostly opaque
};

Stats alphaStats(const ImageData& img) {
    Stats s;
    for (size_t i = 0; i < img.pixels.size(); i += 4) {
        const uint8_t* p = &img.pixels[i];
        if (p[3] == 0) ++s.transparent;
        if (p[3] >= 250) ++s.opaque;
        if (p[3] >= 200 && p[0] > 230 && p[1] > 230 && p[2] > 230) ++s.white;
    }
    return s;
}

// The colour step across the seam between the last and the first column (or row), against
// the largest step between neighbouring columns inside. A texture that tiles has no seam
// harder than the edges of its own pattern; one that does not shows a step of its own there.
double seamRatio(const ImageData& img, bool horizontal) {
    auto px = [&](int x, int y) { return &img.pixels[size_t(y * img.width + x) * 4]; };
    auto lineStep = [&](int a, int b) { // summed over the whole line between column/row a and b
        double d = 0;
        int n = horizontal ? img.height : img.width;
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 4; ++c)
                d += horizontal ? std::abs(int(px(a, i)[c]) - int(px(b, i)[c]))
                                : std::abs(int(px(i, a)[c]) - int(px(i, b)[c]));
        return d;
    };
    int last = (horizontal ? img.width : img.height) - 1;
    double inside = 1;
    for (int k = 1; k <= last; ++k)
        inside = std::max(inside, lineStep(k - 1, k));
    return lineStep(last, 0) / inside;
}

TEST_F(GeneratedTexturesTest, EveryKitExistsAndTilesRoundTheBody) {
    std::vector<std::vector<uint8_t>> seen;
    // Every country a kicker or keeper can wear, and "None".
    for (std::string_view c : enumNames(static_cast<Country*>(nullptr))) {
        std::string path = "Uniform/UniformFootball_" + std::string(c);
        SCOPED_TRACE(path);
        const ImageData& img = image(path, 128, 128);
        if (img.standIn) continue;
        EXPECT_EQ(alphaStats(img).opaque, 128 * 128);
        EXPECT_LT(seamRatio(img, true), 1.5);
        for (const auto& other : seen)
            EXPECT_NE(other, img.pixels) << "two nations share a kit";
        seen.push_back(img.pixels);
    }
}

TEST_F(GeneratedTexturesTest, NumbersAreWhiteOnTransparent) {
    for (int n = 2; n <= 21; ++n) {
        std::string path = "Numbers/number" + std::to_string(n);
        SCOPED_TRACE(path);
        const ImageData& img = image(path, 64, 64);
        Stats s = alphaStats(img);
        // Readable: a good part of the square is the white figure, the rest shows the shirt.
        EXPECT_GT(s.white, 64 * 64 / 12);
        EXPECT_GT(s.transparent, 64 * 64 / 3);
    }
    // A one is narrower than an eight.
    EXPECT_LT(alphaStats(Resources::loadImage(cache_, "Numbers/number11")).white,
              alphaStats(Resources::loadImage(cache_, "Numbers/number18")).white);
}

TEST_F(GeneratedTexturesTest, StadiumTexturesHaveTheirSizesAndTransparency) {
    struct Case {
        const char* path;
        int w, h;
        bool transparent; ///< has see-through parts (lines, mesh, markers)
        bool tilesAcross, tilesDown;
    };
    const Case cases[] = {
        {"Pitch/grass", 512, 512, false, true, true},
        {"Pitch/markings", 1088, 840, true, false, false},
        {"Net/net", 128, 128, true, true, true},
        {"Flags/flag0", 64, 32, false, false, false},
        {"Flags/flag1", 64, 32, false, false, false},
        {"Flags/flag2", 64, 32, false, false, false},
        {"Flags/flag3", 64, 32, false, false, false},
        {"Marker/center_normal", 128, 128, true, false, false},
        {"Marker/center_critical", 128, 128, true, false, false},
        {"Marker/aim", 64, 64, true, false, false},
        {"Crowd/crowd", 256, 128, false, true, true},
        {"Sky/sky", 256, 256, false, true, false},
        {"Sky/night", 256, 256, false, true, false},
        {"Sky/overcast", 256, 256, false, true, false},
        {"Sky/evening", 256, 256, false, true, false},
        {"Arena/lamps", 128, 64, false, false, false},
        {"Arena/glow", 64, 64, true, false, false},
        {"Harbour/rain", 128, 256, true, true, true},
        {"Village/house", 128, 128, false, false, false},
        {"Village/tiles", 64, 64, false, true, true},
        {"Village/leaves", 128, 128, false, true, true},
        {"Village/wood", 128, 128, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ImageData& img = image(c.path, c.w, c.h);
        if (img.standIn) continue;
        Stats s = alphaStats(img);
        if (c.transparent) {
            EXPECT_GT(s.transparent, 0);
            EXPECT_GT(s.white, 0);
        } else {
            EXPECT_EQ(s.opaque, c.w * c.h);
        }
        if (c.tilesAcross) {
            EXPECT_LT(seamRatio(img, true), 1.5);
        }
        if (c.tilesDown) {
            EXPECT_LT(seamRatio(img, false), 1.5);
        }
    }
}

TEST_F(GeneratedTexturesTest, MarkingsPutThePenaltySpotElevenMetresOut) {
    // 16 px a metre, row 0 at the goal line, x = 0 at the middle column.
    const ImageData& img = image("Pitch/markings", 1088, 840);
    auto alpha = [&](float xMetres, float zMetres) {
        int col = int((xMetres + 34) * 16), row = int(zMetres * 16);
        return img.pixels[size_t(row * img.width + col) * 4 + 3];
    };
    EXPECT_GT(alpha(0, 11), 200);     // penalty spot
    EXPECT_EQ(alpha(0, 10), 0);       // grass before it
    EXPECT_GT(alpha(0, 16.45f), 200); // front of the penalty area
    EXPECT_GT(alpha(0, 5.45f), 200);  // front of the goal area
    EXPECT_GT(alpha(20.1f, 8), 200);  // side of the penalty area
    EXPECT_EQ(alpha(20.5f, 8), 0);
    EXPECT_GT(alpha(0, 11 + 9.1f), 200); // the arc, 9.15 m from the spot
    EXPECT_GT(alpha(10, 0.05f), 200);    // goal line
}

} // namespace
} // namespace topbin
