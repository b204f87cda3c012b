// The game's settings file: the shipped one holds every link, and a wrong one is refused in one
// line naming the JSON path of the fault.

#include "engine/platform/UrlOpener.h"
#include "game/common/GameConfig.h"

#include <gtest/gtest.h>

#include <string>

namespace topbin::test {
namespace {

// The settings are checked from two sides: load() must deliver links that UrlOpener accepts, where
// an empty refusal means accepted, and parse() runs over a table of JSON texts. The second
// argument of parse() is the name that its errors start with. Both return a result that has to be
// tested with ok() before the links or the error are read.
TEST(GameConfigTest, TheShippedSettingsHoldEveryLink) {
    auto config = GameConfig::load();
    ASSERT_TRUE(config.ok()) << config.error();
    for (const std::string* url : {&config->links.rateus, &config->links.moregames, &config->links.privacy,
                                   &config->links.soccer, &config->links.shootgame})
        EXPECT_EQ(UrlOpener::refusal(*url), "") << *url;
}

TEST(GameConfigTest, AWrongSettingsFileIsOneLineNamingTheFault) {
    // Four of the five links; "shootgame" is left out so that each row can supply it, omit it or
    // get it wrong.
    const std::string links = R"("rateus": "https://a.example/1", "moregames": "https://a.example/2",
        "privacy": "https://a.example/3", "soccer": "https://a.example/4")";
    // An empty error means the text must parse; otherwise it is the start of the expected message.
    struct Case {
        std::string text;
        const char* error;
    };
    // Unknown keys are reported ahead of missing ones: the "shotgame" row also lacks "shootgame",
    // and the "link" row lacks "links". The last text is 10 characters long, so its fault is at
    // column 11, just past the end.
    const Case cases[] = {
        {"{\"links\": {" + links + ", \"shootgame\": \"https://a.example/5\"}}", ""},
        {"[]", "game.json: /: expected an object"},
        {"{}", "game.json: /: missing \"links\""},
        {"{\"links\": {" + links + "}}", "game.json: /links: missing \"shootgame\""},
        {"{\"links\": {" + links + ", \"shootgame\": 5}}",
         "game.json: /links/shootgame: expected a web address"},
        {"{\"links\": {" + links + ", \"shootgame\": \"ftp://a.example\"}}",
         "game.json: /links/shootgame: only http:// and https:// addresses are opened"},
        {"{\"links\": {" + links + ", \"shotgame\": \"https://a.example/5\"}}",
         "game.json: /links/shotgame: unknown link"},
        {"{\"link\": {}}", "game.json: /link: unknown setting"},
        {"{\"links\": [1]}", "game.json: /links: expected an object"},
        {"{\"links\": ", "game.json: line 1, column 11: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto config = GameConfig::parse(c.text, "game.json");
        if (!*c.error) {
            ASSERT_TRUE(config.ok()) << config.error();
            EXPECT_EQ(config->links.shootgame, "https://a.example/5");
            continue;
        }
        ASSERT_FALSE(config.ok());
        // A match at position 0 only, so this tests the beginning of the message and leaves the
        // JSON parser's own wording open in the last row.
        EXPECT_EQ(config.error().rfind(c.error, 0), 0u) << config.error();
        EXPECT_EQ(config.error().find('\n'), std::string::npos);
    }
}

} // namespace
} // namespace topbin::test
