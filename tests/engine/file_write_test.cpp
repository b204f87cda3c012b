// A file the player names (a screenshot) is written whole or not at all, and only where an
// image tool would write it.

#include "engine/platform/FileWrite.h"

#include "../support/TempDirTest.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

namespace topbin {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FileWriteTest : public topbin::test::TempDirTest {
protected:
    /// Every name in the folder: a temporary file left behind shows here.
    size_t entries() const { return size_t(std::distance(fs::directory_iterator(dir), {})); }
};

TEST_F(FileWriteTest, WhereItWritesAndWhatItRefuses) {
    const mode_t oldMask = umask(022);
    struct Case {
        const char* name;
        void (*prepare)(const fs::path& dir); ///< makes what "shot.png" is before the write
        bool written;
        std::string error; ///< the refusal's start
        unsigned mode;     ///< of shot.png after a write
    };
    const Case cases[] = {
        {"a new file", [](const fs::path&) {}, true, "", 0644},
        {"an existing file keeps its permissions",
         [](const fs::path& d) {
             std::ofstream(d / "shot.png") << "old";
             fs::permissions(d / "shot.png", fs::perms(0600));
         },
         true, "", 0600},
        {"a link: its target is replaced",
         [](const fs::path& d) {
             std::ofstream(d / "target.png") << "old";
             fs::create_symlink("target.png", d / "shot.png");
         },
         true, "", 0644},
        {"a folder", [](const fs::path& d) { fs::create_directory(d / "shot.png"); }, false, "it is a folder",
         0},
        {"a link to nothing", [](const fs::path& d) { fs::create_symlink("nowhere/x.png", d / "shot.png"); },
         false, "a link to nothing", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.prepare(dir);
        const size_t before = entries();
        const std::string path = (dir / "shot.png").string();
        EXPECT_EQ(checkWritable(path).ok(), c.written);
        Status s = writeFileReplacing(path, "PNG bytes");
        EXPECT_EQ(s.ok(), c.written) << s.error();
        EXPECT_EQ(s.error().rfind(c.error, 0), 0u) << s.error();
        EXPECT_EQ(entries(), before + (c.written && before == 0 ? 1 : 0)) << "no temporary file is left";
        if (c.written) {
            EXPECT_EQ(slurp(dir / "shot.png"), "PNG bytes");
            EXPECT_EQ(unsigned(fs::status(dir / "shot.png").permissions()) & 0777, c.mode);
        }
    }
    EXPECT_TRUE(fs::is_symlink(dir / "shot.png")) << "the link itself stays";
    EXPECT_FALSE(fs::exists(dir / "nowhere")) << "a dangling link's target is not made";
    umask(077);
    const std::string strict = (dir / "strict.png").string();
    ASSERT_TRUE(writeFileReplacing(strict, "x").ok());
    EXPECT_EQ(unsigned(fs::status(strict).permissions()) & 0777, 0600u);
    umask(oldMask);
    Status noFolder = writeFileReplacing((dir / "no/such/folder/shot.png").string(), "x");
    EXPECT_EQ(noFolder.error().rfind("no folder", 0), 0u) << noFolder.error();
}

// A full disk: on a device the write fails and says so; in a folder the old file stays whole and
// no partial file is left. A file size limit stands in for the full disk.
TEST_F(FileWriteTest, AFailedWriteIsAnErrorAndLeavesTheOldFileWhole) {
    Status full = writeFileReplacing("/dev/full", std::string(4096, 'x'));
    EXPECT_FALSE(full.ok());
    EXPECT_EQ(full.error(), "No space left on device");

    const fs::path shot = dir / "shot.png";
    std::ofstream(shot) << "the old picture";
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Status cut = writeFileReplacing(shot.string(), std::string(5000, 'p'));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(cut.ok());
    EXPECT_EQ(cut.error(), "File too large");
    EXPECT_EQ(slurp(shot), "the old picture");
    EXPECT_EQ(entries(), 1u) << "no temporary file is left";
}

} // namespace
} // namespace topbin
