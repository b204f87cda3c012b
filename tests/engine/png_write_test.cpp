// Pictures written by the game (screenshots, the balance lab's chart) decode to the pixels given,
// rows top to bottom; pixels that do not fit the size are refused, and no file appears.

#include "engine/render/PngWrite.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace topbin {
namespace {

namespace fs = std::filesystem;

TEST(PngWrite, DecodesToTheSamePixelsTopRowFirst) {
    const int w = 3, h = 2;
    std::vector<uint8_t> px(size_t(w * h) * 4);
    // The 24 bytes run from 1 to 254 in steps of 11 without wrapping, so no two are equal and a
    // swapped row, column or channel changes the result.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = uint8_t(i * 11 + 1);
    const std::string png = encodePng(w, h, px);
    ASSERT_FALSE(png.empty());
    int dw = 0, dh = 0, channels = 0;
    // Asking for four channels makes the decoder return w * h * 4 bytes whatever the PNG stores,
    // which is the length the comparison below reads.
    stbi_uc* decoded = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), int(png.size()),
                                             &dw, &dh, &channels, 4);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(dw, w);
    EXPECT_EQ(dh, h);
    EXPECT_EQ(std::vector<uint8_t>(decoded, decoded + px.size()), px);
    stbi_image_free(decoded);
}

TEST(PngWrite, PixelsThatDoNotFitTheSizeAreRefused) {
    // The process id keeps test runs going on at the same time from seeing each other's file.
    const fs::path file = fs::temp_directory_path() / ("topbin_png_" + std::to_string(getpid()) + ".png");
    // A 2x2 picture takes 16 bytes, so 15 and 17 miss by one on either side. For 0x2 the empty
    // buffer does match the size, so the size itself has to be refused.
    struct Case {
        int w, h;
        size_t bytes;
    } cases[] = {{2, 2, 15}, {2, 2, 17}, {0, 2, 0}, {2, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " with " + std::to_string(c.bytes));
        std::vector<uint8_t> px(c.bytes, 128);
        EXPECT_TRUE(encodePng(c.w, c.h, px).empty());
        Status s = writePng(file.string(), c.w, c.h, px, "chart");
        ASSERT_FALSE(s);
        EXPECT_EQ(s.error(),
                  "cannot write the chart '" + file.string() + "': the picture could not be encoded");
        EXPECT_FALSE(fs::exists(file));
    }
}

TEST(PngWrite, AFileThatCannotBeWrittenSaysWhichAndWhy) {
    Status s = writePng("/nonexistent-dir/x.png", 1, 1, std::vector<uint8_t>(4, 0), "chart");
    ASSERT_FALSE(s);
    // Searching backwards from position 0 makes this a prefix test, which leaves the system's own
    // reason open.
    EXPECT_EQ(s.error().rfind("cannot write the chart '/nonexistent-dir/x.png': ", 0), 0u) << s.error();
}

} // namespace
} // namespace topbin
