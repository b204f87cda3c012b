/*
 * Checks which folders are chosen for the game's data and for the player's own files. Each test
 * builds a Layout, a temporary directory tree, and takes its paths from it. The data lookup gets
 * the executable path, build folder and XDG list as arguments, so one table covers its cases. The
 * player's folder is read from HOME and XDG_DATA_HOME, so that test changes the process
 * environment and puts it back at its end.
 */
#include "engine/platform/DataFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace topbin;

namespace {

struct Layout {
    fs::path root = fs::temp_directory_path() / ("topbin-folders-" + std::to_string(::getpid()));
    Layout() {
        // A run that died early may have left a tree under the same process id; its folders would
        // change what the lookup finds.
        fs::remove_all(root);
        for (const char* dir : {"prefix/bin", "prefix/share/topbin/assets", "bare/bin", "xdg1/topbin/assets",
                                "xdg2/topbin/assets", "build/app", "tree/assets"})
            fs::create_directories(root / dir);
    }
    ~Layout() { fs::remove_all(root); }
    std::string at(const char* p) const { return (root / p).string(); }
};

} // namespace

TEST(DataFolders, AnInstallReadsBesideItselfThenXdgDataDirsAndATreeBinaryItsTree) {
    Layout l;
    const std::string tree = l.at("tree/assets"), build = l.at("build");
    // Two entries hold the data, so the order matters: the missing and the relative one are passed
    // over, and xdg1 must win over xdg2.
    const std::string xdg = l.at("nowhere") + ":relative/dir:" + l.at("xdg1") + ":" + l.at("xdg2");
    // Named because the table keeps only its c_str(), which must stay valid until the loop has
    // run.
    const std::string nowhere = l.at("nowhere");
    struct Case {
        const char* what;
        std::string exe;
        const char* xdgDataDirs;
        std::string expected;
    } cases[] = {
        {"installed copy: its own share/topbin", l.at("prefix/bin/topbin"), xdg.c_str(),
         l.at("prefix/share/topbin/assets")},
        {"build tree binary: the tree", l.at("build/app/topbin"), xdg.c_str(), tree},
        {"moved binary: first XDG_DATA_DIRS entry with the data, relative ones skipped",
         l.at("bare/bin/topbin"), xdg.c_str(), l.at("xdg1/topbin/assets")},
        {"nothing anywhere: where an install keeps it", l.at("bare/bin/topbin"), nowhere.c_str(),
         l.at("bare/share/topbin/assets")},
        {"unknown executable: the tree", "", xdg.c_str(), tree},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gameDataFolder("assets", tree, c.exe, build, c.xdgDataDirs), c.expected) << c.what;
}

TEST(DataFolders, ThePlayersFolderFollowsXdgDataHomeAndIsMadePrivate) {
    Layout l;
    const char* savedHome = std::getenv("HOME");
    const char* savedData = std::getenv("XDG_DATA_HOME");
    // Copied at once, since setenv may invalidate what getenv returned. The pointers later tell
    // only whether each variable was set.
    const std::string home = savedHome ? savedHome : "", data = savedData ? savedData : "";

    ::setenv("HOME", l.at("home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", "relative/data", 1); // invalid: ignored
    EXPECT_EQ(playerDataFolder(), l.at("home") + "/.local/share/topbin");
    ::setenv("XDG_DATA_HOME", l.at("data").c_str(), 1);
    EXPECT_EQ(playerDataFolder(), l.at("data") + "/topbin");

    // Layout makes no "data" folder, so the missing parents must be created too.
    Result<std::string> shots = makePlayerDataFolder("screenshots");
    ASSERT_TRUE(shots) << shots.error();
    EXPECT_EQ(*shots, l.at("data") + "/topbin/screenshots");
    // owner_all is 0700: nothing for group or others.
    EXPECT_EQ(fs::status(*shots).permissions() & fs::perms::all, fs::perms::owner_all);

    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    EXPECT_EQ(playerDataFolder(), "");
    EXPECT_FALSE(makePlayerDataFolder("screenshots"));

    savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
    savedData ? ::setenv("XDG_DATA_HOME", data.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
}
