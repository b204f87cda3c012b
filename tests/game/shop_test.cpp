// The shop of the real "MainMenu" scene, driven by a player's clicks: browsing with wrap, what
// item 0 and the prices allow, the not-enough-cash panel, the advert-granted kicker and
// goalkeeper across a return to the menu, and the next button past the last section. The store is
// a file, read back with SQLite where it matters that nothing was written.

#include "GameSceneFixture.h"

#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/ads/AdsController.h"
#include "game/ai/ShootAI.h"
#include "game/flow/GamePlay.h"
#include "game/flow/OrbitCamera.h"
#include "game/flow/StadiumAmbience.h"
#include "game/flow/menumanager.h"

#include "../support/Sql.h"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

namespace topbin::test {
namespace {

using Keys = std::map<std::string, int>;
// Plays the shop through button clicks and checks the outcome in the menu's own fields, in the
// objects on show and in the store file. A section number from 0 to 3 selects the tab, the stand
// and the path of the section's buttons, so one table of cases can cover several sections. enter()
// starts a menu on a store with given values, and again() comes back to the menu on the same
// store. Picks granted by an advert live in menumanager's static members, not in the file, so they
// outlast a scene and have to be cleared around each test.
const std::string kSection = "Menu/Shop/Sections/Section";
// Indexed by section number: 0 kickers, 1 keepers, 2 stadiums, 3 balls. kStands below keeps the
// same order.
const char* const kTabs[4] = {"Menu/Shop/Tabs/Kickers", "Menu/Shop/Tabs/Keepers", "Menu/Shop/Tabs/Stadiums",
                              "Menu/Shop/Tabs/Balls"};
const char* const kStands[4] = {"PlayerParent", "CharacterParent", "StadiumParent", "BallParent"};

// For example, section(1, "Buy") gives "Menu/Shop/Sections/Section1/Buy".
std::string section(int k, const std::string& part) { return kSection + std::to_string(k) + "/" + part; }

class ShopTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        // These are static and survive the scene, so a pick left by an earlier test in the same
        // process would otherwise decide what this one sees.
        menumanager::GameStarted = false;
        menumanager::characterSelectedOnceGP = false;
        menumanager::playerSelectedOnceGP = false;
        menumanager::instance.reset();
        // The process id and the test's name keep the files of test processes running side by side
        // apart.
        db_ = (std::filesystem::temp_directory_path() /
               ("topbin_shop_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db"))
                  .string();
        removeDb();
    }
    void TearDown() override {
        // The scene is torn down first, then the store is released, and only then are its files
        // deleted.
        GameScene::TearDown();
        store_.reset();
        menumanager::characterSelectedOnceGP = false;
        menumanager::playerSelectedOnceGP = false;
        menumanager::instance.reset();
        removeDb();
    }
    void removeDb() {
        // SQLite may keep a write-ahead log and a shared-memory file beside the database. Removing
        // a file that does not exist is not an error here.
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(db_ + suffix);
    }
    /// The menu entered with a store file holding these values (a returning player).
    void enter(const Keys& stored = {}) {
        // No engine is left running while the store is swapped.
        engine_.reset();
        // The file is not emptied, so a second enter() in one test still finds keys written
        // earlier unless it sets them again. Tables of cases rely on touching different keys or
        // overwriting them.
        store_ = PrefsStore::open(db_);
        ASSERT_TRUE(store_);
        // Written before the caller's values, so a test can still override it.
        store_->setInt(keys::kStartGame, 1);
        for (const auto& [k, v] : stored)
            store_->setInt(k, v);
        again();
    }
    void again() {
        load("", "MainMenu");
        frames(1);
    }
    menumanager& menu() { return *menumanager::instance; }
    // Zero gives an empty list and so no click. n must not be negative, as the cast would turn it
    // into a huge size.
    void repeat(const std::string& path, int n) { clicks(std::vector<std::string>(size_t(n), path)); }
    bool cannotClick() const {
        const auto& lines = Log::captured();
        // A click that found no usable button shows up only in the log. Without this check a
        // missed press would look like a browsing error.
        return std::any_of(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.find("cannot click") != std::string::npos; });
    }
    /// The one shown model (or card) of a list, -1 if none or several.
    static int theOneShown(const std::vector<Ref<SceneObject>>& list) {
        int found = -1;
        // Empty references are skipped, and activeSelf() ignores a hidden parent, so the answer
        // holds even when the whole stand is switched off.
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] && list[i]->activeSelf()) {
                if (found >= 0) return -1;
                found = int(i);
            }
        return found;
    }
    /// Every key and value of the store file, as another program reads it.
    std::string fileContents() {
        std::string out;
        sqlite3* db = nullptr;
        // A separate read-only connection sees what has been committed to the file, not what the
        // running game holds in memory.
        if (sqlite3_open_v2(db_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return "unreadable";
        sqlite3_stmt* q = nullptr;
        // A row's text value is preferred and its integer is used when there is none. The fixed
        // order lets two dumps be compared as plain strings.
        sqlite3_prepare_v2(db, "SELECT key, coalesce(sval, ival) FROM prefs ORDER BY key", -1, &q, nullptr);
        // If the statement could not be prepared, q is null, the loop is skipped and the result is
        // empty.
        while (q && sqlite3_step(q) == SQLITE_ROW)
            out += std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))) + "=" +
                   reinterpret_cast<const char*>(sqlite3_column_text(q, 1)) + "\n";
        sqlite3_finalize(q);
        sqlite3_close(db);
        return out;
    }
    void openShop() { clicks({"Menu/BottomBar/Shop"}); }

    std::string db_;
};

// ---- the sections table ----

struct BrowseCase {
    int section;
    // The button's name inside the section, which is also the last part of the path that gets
    // clicked.
    const char* side;
    int presses;
    int index; ///< showing afterwards
};

TEST_F(ShopTest, EachSectionBrowsesItsItemsWithWrapBothWays) {
    // Browsing starts at item 0 and wraps at the section's length. With twelve kickers, 11 presses
    // right reach 11, the twelfth returns to 0, and a single press left from 0 lands on 11. With
    // four keepers, one press left gives 3.
    const BrowseCase cases[] = {
        {0, "Right", 11, 11}, {0, "Right", 12, 0}, {0, "Left", 1, 11}, {0, "Left", 12, 0},
        {1, "Right", 3, 3},   {1, "Right", 4, 0},  {1, "Left", 1, 3},  {2, "Left", 1, 3},
        {2, "Right", 4, 0},   {2, "Right", 2, 2},  {3, "Left", 1, 3},  {3, "Right", 4, 0},
    };
    for (const BrowseCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.section) + " " + c.side + " x" + std::to_string(c.presses));
        // Entering anew for each case puts browsing back at item 0, so the press counts do not add
        // up across cases.
        enter();
        openShop();
        clicks({kTabs[c.section]});
        repeat(section(c.section, c.side), c.presses);
        ASSERT_FALSE(cannotClick());
        menumanager& m = menu();
        const std::vector<Ref<SceneObject>>* models[4] = {&m.Players, &m.Characters, &m.Stadiums, &m.Balls};
        // Balls have no name plate, hence the null entry and the test for it before use.
        const std::vector<Ref<SceneObject>>* plates[4] = {&m.PlayersStats, &m.characterNames,
                                                          &m.StadiumsNames, nullptr};
        const int indices[4] = {m.player_Index, m.character_Index, m.stadium_Index, m.ball_Index};
        const int selected[4] = {m.player_IndexSeleceted, m.character_IndexSeleceted,
                                 m.stadium_IndexSeleceted, m.ball_IndexSeleceted};
        EXPECT_EQ(indices[c.section], c.index);
        EXPECT_EQ(selected[c.section], c.index) << "the buttons act on the item showing";
        EXPECT_EQ(theOneShown(*models[c.section]), c.index);
        if (plates[c.section]) {
            EXPECT_EQ(theOneShown(*plates[c.section]), c.index);
        }
        EXPECT_TRUE(shown(kStands[c.section]));
        if (c.section == 2) {
            EXPECT_TRUE(logged("stadium index " + std::to_string(c.index)));
        }
    }
}

// The main panel's stadium card and the shop's plate call each stadium what the stadium itself
// does, and the card's picture is painted with that stadium's own sky, stands and grass.
TEST_F(ShopTest, TheMenusStadiumCardNamesAndPaintsTheStadiumAsTheShopShowsIt) {
    const char* const names[4] = {"CITY PARK", "FLOODLIGHT ARENA", "HARBOUR ROAD", "VILLAGE GREEN"};
    // Stadium 0 has no ownership key, so the key for stadium n is at index n - 1.
    const std::string_view owned[3] = {keys::kStadium1, keys::kStadium2, keys::kStadium3};
    // Follows the chain from object to image to texture and gives an empty string where a link is
    // missing, so a broken scene fails a check and does not crash the test.
    auto textureOf = [&](const std::string& path) -> std::string {
        SceneObject* o = engine_->find(path);
        EXPECT_TRUE(o) << "no object " << path;
        const Image* i = o ? o->getComponent<Image>() : nullptr;
        return i && i->texture ? i->texture->path() : "";
    };
    // The same lookup for a 3D model, where the texture hangs on the renderer's material and not
    // on an Image.
    auto drawnWith = [&](const std::string& path) -> std::string {
        SceneObject* o = engine_->find(path);
        EXPECT_TRUE(o) << "no object " << path;
        MeshRenderer* r = o ? o->getComponent<MeshRenderer>() : nullptr;
        return r && r->sharedMaterial().mainTexture ? r->sharedMaterial().mainTexture->path() : "";
    };
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(names[n]);
        // Only the stadium under test is selected and, from 1 on, marked as owned. An unowned one
        // would show its lock.
        Keys stored{{std::string(keys::kStadiumSelected), n}};
        if (n > 0) stored[std::string(owned[n - 1])] = 1;
        enter(stored);
        const std::string card = "Menu/Main/Stadiums/Stadium" + std::to_string(n);
        const std::string model = "StadiumParent/Stadium" + std::to_string(n);
        ASSERT_TRUE(shown(card));
        if (n > 0) {
            EXPECT_FALSE(shown(card + "/Lock"));
        }
        const StadiumAmbience* stadium = engine_->find(model)->getComponent<StadiumAmbience>();
        ASSERT_TRUE(stadium);
        EXPECT_EQ(stadium->stadiumName, names[n]);
        EXPECT_EQ(text(card + "/Name"), stadium->stadiumName);
        EXPECT_EQ(text(section(2, "Cards/Plate" + std::to_string(n) + "/Name")), stadium->stadiumName);
        EXPECT_EQ(textureOf(card + "/Picture/Sky"), drawnWith(model + "/Sky"));
        EXPECT_EQ(textureOf(card + "/Picture/Grass"), drawnWith(model + "/Surround"));
        // Both lookups return an empty string on failure, and two empty strings would pass as
        // equal. This rules that out for the sky.
        EXPECT_NE(textureOf(card + "/Picture/Sky"), "");
    }
}

TEST_F(ShopTest, TheShopsListsAreAsLongAsItsSections) {
    enter();
    const menumanager& m = menu();
    // The lists of a section are parallel: one item index reads the model, its plate, its price
    // and, for kickers, the camera position. A list that is too short would be read past its end.
    const size_t counts[4] = {12, 4, 4, 4};
    EXPECT_EQ(m.Players.size(), counts[0]);
    EXPECT_EQ(m.PlayersStats.size(), counts[0]);
    EXPECT_EQ(m.PlayersPos.size(), counts[0]);
    EXPECT_EQ(m.player_Prices.size(), counts[0]);
    EXPECT_EQ(m.Characters.size(), counts[1]);
    EXPECT_EQ(m.characterNames.size(), counts[1]);
    EXPECT_EQ(m.character_Prices.size(), counts[1]);
    EXPECT_EQ(m.Stadiums.size(), counts[2]);
    EXPECT_EQ(m.StadiumsNames.size(), counts[2]);
    EXPECT_EQ(m.stadiums_Prices.size(), counts[2]);
    EXPECT_EQ(m.Balls.size(), counts[3]);
    EXPECT_EQ(m.ball_Prices.size(), counts[3]);
    // Matching lengths alone would still pass with references that were never linked, so the
    // entries are checked too.
    for (const auto* list : {&m.Players, &m.PlayersStats, &m.Characters, &m.characterNames, &m.Stadiums,
                             &m.StadiumsNames, &m.Balls, &m.PlayersPos})
        for (const Ref<SceneObject>& o : *list)
            EXPECT_TRUE(o) << "a list entry names no object";
    // Dearer as they go, item 0 free.
    for (const auto* prices : {&m.player_Prices, &m.character_Prices, &m.stadiums_Prices, &m.ball_Prices}) {
        EXPECT_EQ(prices->front(), 0);
        // is_sorted accepts equal neighbours, so two items may cost the same.
        EXPECT_TRUE(std::is_sorted(prices->begin(), prices->end()));
    }
}

// ---- owning, buying, selecting ----

TEST_F(ShopTest, ItemZeroOfEverySectionIsOwnedOnAFreshInstallWhateverWasWrittenForKeeperAndBallZero) {
    // Both keys belong to item 0, whose owned value is its own index, 0. The 7 and the 3 are wrong
    // on purpose, so the test sees them replaced.
    enter({{"character_unlock0", 7}, {"ball_unlock0", 3}});
    EXPECT_EQ(get("character_unlock0"), 0) << "rewritten at every start";
    EXPECT_EQ(get("ball_unlock0"), 0);
    openShop();
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        clicks({kTabs[k]});
        EXPECT_TRUE(shown(section(k, "Select")));
        EXPECT_FALSE(shown(section(k, "Buy")));
        EXPECT_FALSE(shown(section(k, "Price")));
        // Only kickers and keepers can be had by advert; the other two sections are not asked
        // about that button.
        if (k < 2) {
            EXPECT_FALSE(shown(section(k, "Ad")));
        }
    }
}

struct BuyCase {
    int section;
    int item;
    int price;
    const char* ownKey;
    const char* selectKey;
    // The stadium's label carries no currency sign, unlike the other three, so the text is listed
    // per case and not built from the price.
    const char* priceText;
    const char* log;
};

TEST_F(ShopTest, BuyingWithExactlyThePriceLeavesZeroOwnsTheItemAndItsSelectButtonStoresIt) {
    const BuyCase cases[] = {
        {0, 2, 250, "player_unlock2", "player", "250$", "Player 2"},
        {1, 3, 1600, "character_unlock3", "character", "1600$", "Player 3"},
        {2, 1, 500, "stadium_unlock1", "stadium", "500", "Stadium 1"},
        {3, 2, 300, "ball_unlock2", "ball", "300$", "Ball 2"},
    };
    for (const BuyCase& c : cases) {
        SCOPED_TRACE(c.ownKey);
        // The balance equals the price exactly, the smallest amount that must still be enough. A
        // check demanding more than the price would fail here.
        enter({{"score", c.price}});
        openShop();
        clicks({kTabs[c.section]});
        repeat(section(c.section, "Right"), c.item);
        EXPECT_TRUE(shown(section(c.section, "Buy")));
        EXPECT_FALSE(shown(section(c.section, "Select")));
        EXPECT_EQ(text(section(c.section, "Price")), c.priceText);
        if (c.section < 2) {
            EXPECT_TRUE(shown(section(c.section, "Ad")));
        }
        clicks({section(c.section, "Buy")});
        EXPECT_EQ(storedValue(db_, "score"), "0");
        // Ownership is stored as the item's own index: kicker 2 is written as 2, keeper 3 as 3.
        EXPECT_EQ(storedValue(db_, c.ownKey), std::to_string(c.item));
        EXPECT_FALSE(shown(section(c.section, "Buy")));
        EXPECT_FALSE(shown(section(c.section, "Price")));
        EXPECT_TRUE(shown(section(c.section, "Select")));
        if (c.section < 2) {
            EXPECT_FALSE(shown(section(c.section, "Ad")));
        }
        EXPECT_FALSE(shown("Menu/NotEnoughCash"));
        clicks({section(c.section, "Select")});
        EXPECT_EQ(storedValue(db_, c.selectKey), std::to_string(c.item));
        EXPECT_TRUE(logged(c.log));
        // Owned for good: back in the menu the item shows its select button.
        again();
        openShop();
        clicks({kTabs[c.section]});
        // Browsing begins at item 0 again and not at the stored selection, so the same number of
        // presses reaches the item.
        repeat(section(c.section, "Right"), c.item);
        EXPECT_TRUE(shown(section(c.section, "Select")));
        EXPECT_FALSE(shown(section(c.section, "Buy")));
    }
}

struct ShortCase {
    int section;
    int item;
    int balance;                           ///< one coin short
    // Both lists are checked while the panel is open. For kickers and keepers the dressing room
    // stays on behind it, while for balls it goes along with the stand.
    std::vector<const char*> hidden, kept; ///< what the failed purchase hides, what it leaves
    std::vector<const char*> back;         ///< shown again by OK
};

TEST_F(ShopTest, AShortBalanceOnlyShowsTheNotEnoughCashPanelAndOkBringsTheStandBack) {
    const ShortCase cases[] = {
        {0, 1, 149, {"PlayerParent"}, {"DressingRoom"}, {"PlayerParent", "DressingRoom"}},
        {1, 2, 899, {"CharacterParent"}, {"DressingRoom"}, {"CharacterParent", "DressingRoom"}},
        // The stadium stays hidden until its section is opened again.
        {2, 3, 1999, {"StadiumParent"}, {}, {}},
        {3, 1, 99, {"BallParent", "DressingRoom"}, {}, {"BallParent", "DressingRoom"}},
    };
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(c.section);
        enter({{"score", c.balance}});
        openShop();
        clicks({kTabs[c.section]});
        repeat(section(c.section, "Right"), c.item);
        // Two frames pass before the snapshot and two more after the click, so a write that comes
        // a little late is still put down to the right step.
        frames(2);
        const std::string before = fileContents();
        clicks({section(c.section, "Buy")});
        frames(2);
        EXPECT_EQ(fileContents(), before) << "the store is untouched";
        EXPECT_TRUE(shown("Menu/NotEnoughCash"));
        for (const char* o : c.hidden)
            EXPECT_FALSE(on(o)) << o;
        for (const char* o : c.kept)
            EXPECT_TRUE(on(o)) << o;
        EXPECT_TRUE(shown(section(c.section, "Buy")));
        clicks({"Menu/NotEnoughCash/Card/Ok"});
        EXPECT_FALSE(shown("Menu/NotEnoughCash"));
        for (const char* o : c.back)
            EXPECT_TRUE(on(o)) << o;
        // OK leaves the stadium stand off, so the test opens the section again to see it return.
        if (c.section == 2) {
            EXPECT_FALSE(on("StadiumParent"));
            clicks({kTabs[2]});
            EXPECT_TRUE(on("StadiumParent"));
        }
        // Compared once more, because closing the panel and reopening a section must not write
        // anything either.
        EXPECT_EQ(fileContents(), before);
    }
}

TEST_F(ShopTest, FiveHundredCoinsByAdvertCloseThePanelOnceTheAdvertCompletes) {
    enter({{"score", 120}});
    openShop();
    // One press right shows keeper 1, which 120 coins do not cover, so Buy opens the panel.
    clicks({kTabs[1], section(1, "Right"), section(1, "Buy")});
    ASSERT_TRUE(shown("Menu/NotEnoughCash"));
    clicks({"Menu/NotEnoughCash/Card/Ad"});
    // The flag records that an advert was asked for from this panel. rewardCompleted() pays only
    // while it is set and clears it, which is why the second call further down adds nothing.
    EXPECT_TRUE(menu().isMainReward);
    // This build has no advertising service: the ask falls through to the secondary one.
    const auto& lines = Log::captured();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("Loading Ad: ", 0) == 0; }));
    EXPECT_TRUE(shown("Menu/NotEnoughCash")) << "nothing granted before the advert completes";
    EXPECT_EQ(get(keys::kScore), 120);
    // The advertising code's reward path.
    menu().rewardCompleted();
    frames(2);
    EXPECT_FALSE(menu().isMainReward);
    EXPECT_EQ(storedValue(db_, "score"), "620");
    EXPECT_FALSE(shown("Menu/NotEnoughCash"));
    EXPECT_TRUE(on("CharacterParent")) << "closed as OK closes it";
    menu().rewardCompleted();
    EXPECT_EQ(get(keys::kScore), 620) << "one advert, one reward";
    clicks({section(1, "Buy")});
    // 120 + 500 = 620 after the advert, and keeper 1 costs 400, which leaves 220.
    EXPECT_EQ(storedValue(db_, "score"), "220");
    EXPECT_EQ(storedValue(db_, "character_unlock1"), "1");
}

TEST_F(ShopTest, ABrowseTextOtherThanRightOrLeftReShowsTheItemWithFreshButtons) {
    enter({{"score", 50}});
    openShop();
    clicks({section(0, "Right"), section(0, "Right")});
    ASSERT_TRUE(shown(section(0, "Buy")));
    // Bought elsewhere (a second device, a hand edit): the tab's refresh shows it as owned.
    engine_->prefs().setInt("player_unlock2", 2);
    clicks({kTabs[0]});
    // Clicking the tab of the open section keeps the item on show and does not jump back to 0.
    // Only the buttons are worked out again from the store.
    EXPECT_EQ(menu().player_Index, 2);
    EXPECT_EQ(theOneShown(menu().Players), 2);
    EXPECT_EQ(theOneShown(menu().PlayersStats), 2);
    EXPECT_TRUE(shown(section(0, "Select")));
    EXPECT_FALSE(shown(section(0, "Buy")));
    EXPECT_FALSE(shown(section(0, "Price")));
    EXPECT_FALSE(shown(section(0, "Ad")));
}

// ---- advert-granted kicker and goalkeeper ----

TEST_F(ShopTest, AnAdvertGrantedKeeperAndKickerStayInTheMatchAfterAReturnToTheMenu) {
    enter(
        {{"character", 1}, {"player", 2}, {"character_unlock1", 1}, {"player_unlock2", 2}, {"gameplay", 1}});
    openShop();
    // Goalkeeper 3 and kicker 7 by advert.
    clicks({kTabs[1], section(1, "Left"), section(1, "Ad")});
    // Marks the request as pending. The grant comes with rewardCompleted(), so until then the item
    // still counts as not owned.
    EXPECT_TRUE(menu().characterUnlockOnce);
    EXPECT_FALSE(shown(section(1, "Select"))) << "nothing before the advert completes";
    menu().rewardCompleted();
    frames(1);
    EXPECT_TRUE(shown(section(1, "Select")));
    EXPECT_FALSE(shown(section(1, "Buy")));
    clicks({section(1, "Select")});
    // The pick goes to the run-only slot, and the static flag tells the match to prefer it to the
    // stored goalkeeper, who stays 1 in the file.
    EXPECT_EQ(menu().characterSelectOnce, 3);
    EXPECT_TRUE(menumanager::characterSelectedOnceGP);
    EXPECT_EQ(storedValue(db_, "character"), "1") << "the store keeps the saved goalkeeper";
    EXPECT_EQ(storedValue(db_, "character_unlock3"), "-") << "never owned";
    clicks({kTabs[0]});
    for (int i = 0; i < 7; ++i)
        clicks({section(0, "Right")});
    clicks({section(0, "Ad")});
    menu().rewardCompleted();
    clicks({section(0, "Select")});
    EXPECT_EQ(menu().playerSelectOnce, 7);
    EXPECT_EQ(storedValue(db_, "player"), "2");

    auto matchShows = [&](int keeper, int kicker) {
        // Capture starts afresh, so the message about a missing model can only come from this
        // load.
        Log::beginCapture();
        load("", "GamePlay");
        frames(2);
        const GamePlay& g = *GamePlay::instance;
        // When the match scene has no model at that index, the log must at least name the keeper
        // asked for. That still shows the pick reached the match.
        if (g.CharacterSelected.size() > size_t(keeper)) {
            EXPECT_EQ(theOneShown(g.CharacterSelected), keeper);
        } else {
            // A match scene with fewer keepers says which one it was asked for.
            const std::string asked = "goalkeeper " + std::to_string(keeper) + " has no model";
            const auto& lines = Log::captured();
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
                return l.find(asked) != std::string::npos;
            }));
        }
        // A failed ASSERT leaves only this lambda, so the test goes on with its next step.
        ASSERT_TRUE(Shoot::share->playerInstantiated);
        EXPECT_NE(Shoot::share->playerInstantiated->name().find("Kicker" + std::to_string(kicker)),
                  std::string::npos)
            << Shoot::share->playerInstantiated->name();
    };
    matchShows(3, 7);
    // Back in the menu and on to another match: still what the player took.
    again();
    EXPECT_EQ(menu().characterSelectOnce, 3);
    EXPECT_EQ(menu().playerSelectOnce, 7);
    // Two flags are at work: this one lasts for a single visit to the menu, while the static one
    // ending in GP carries the pick across visits. With this one cleared, a selection goes to the
    // store again.
    EXPECT_FALSE(menu().characterSelectedOnce) << "a new visit stores its selections";
    matchShows(3, 7);
    // A second menu in a row keeps them too.
    again();
    again();
    matchShows(3, 7);
    // A keeper selected the ordinary way on a later visit is the player's newest choice: the
    // run-only pick gives way to it, and the kicker's stays.
    menumanager::GameStarted = false; // a visit from the main page, where the shop button is
    again();
    openShop();
    // One press right from item 0 reaches keeper 1, who was entered as owned, so Select is there
    // without an advert.
    clicks({kTabs[1], section(1, "Right"), section(1, "Select")});
    EXPECT_FALSE(menumanager::characterSelectedOnceGP);
    EXPECT_TRUE(menumanager::playerSelectedOnceGP);
    matchShows(1, 7);
}

TEST_F(ShopTest, AfterAnAdvertEveryKeeperSelectedOnThisVisitGoesToTheRunOnlySlot) {
    enter({{"character", 2}, {"character_unlock2", 2}});
    openShop();
    clicks({kTabs[1], section(1, "Right"), section(1, "Ad")});
    menu().rewardCompleted();
    clicks({section(1, "Select")});
    EXPECT_EQ(menu().characterSelectOnce, 1);
    // Keeper 0 is owned; its select button now picks for the run too.
    clicks({section(1, "Left"), section(1, "Select")});
    // Keeper 0 is owned, yet the choice goes to the run-only slot because an advert was already
    // used on this visit. The stored goalkeeper stays 2.
    EXPECT_EQ(menu().characterSelectOnce, 0);
    EXPECT_EQ(storedValue(db_, "character"), "2");
    EXPECT_TRUE(logged("Player 2")) << "the log names the stored goalkeeper";
    EXPECT_FALSE(menumanager::playerSelectedOnceGP) << "the kicker is untouched";
}

TEST_F(ShopTest, AKickerTakenThroughAWatchedAdvertIsSelectedForTheRunAndAClosedEarlyOneGrantsNothing) {
    // Adverts that always fill at once and last half a second.
    adverts.fillRate = 1;
    // With no latency and a fill rate of 1, what remains to wait for is the loading itself, which
    // loaded() polls.
    adverts.latencyMin = adverts.latencyMax = 0;
    adverts.rewardedSeconds = 0.5f;
    enter({{"player", 1}, {"player_unlock1", 1}, {"gameplay", 1}});
    auto loaded = [&] {
        for (int i = 0; i < 400; ++i) {
            // The controller is looked up again in each round, as it may not exist yet or may have
            // been destroyed.
            const auto& ads = AdsController::_instance;
            if (alive(ads) && ads->rewardedAd && ads->rewardedAd->isLoaded()) return true;
            frames(1);
            // Frames alone can run faster than real time, so a short sleep gives loading done
            // outside the frame loop a chance to finish. The wait gives up after 400 rounds.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    };
    openShop();
    repeat(section(0, "Right"), 5);
    ASSERT_TRUE(loaded());
    // Closed at once: no reward.
    clicks({section(0, "Ad"), "HouseAdvert/Screen/Close"});
    frames(2);
    EXPECT_TRUE(shown(section(0, "Buy")));
    EXPECT_FALSE(shown(section(0, "Select")));
    // Closing early leaves the request pending, so the same button can be used again once another
    // advert has loaded.
    EXPECT_TRUE(menu().playerUnlockOnce) << "still asked for";
    // Watched to the end.
    ASSERT_TRUE(loaded());
    clicks({section(0, "Ad")});
    // These frames have to outlast the half-second advert. At 60 frames a second they make 0.75 s.
    frames(45);
    clicks({"HouseAdvert/Screen/Close"});
    frames(2);
    EXPECT_FALSE(menu().playerUnlockOnce);
    EXPECT_TRUE(shown(section(0, "Select")));
    EXPECT_FALSE(shown(section(0, "Buy")));
    clicks({section(0, "Select")});
    EXPECT_EQ(menu().playerSelectOnce, 5);
    EXPECT_TRUE(menumanager::playerSelectedOnceGP);
    EXPECT_EQ(storedValue(db_, "player"), "1");
    EXPECT_EQ(storedValue(db_, "player_unlock5"), "-");
}

// ---- sections, next and the camera ----

TEST_F(ShopTest, NextFromTheBallsOpensTheModesWithTheKickerSectionBehind) {
    enter();
    openShop();
    // Three presses go from section 0 to 3, the last one. The fourth, below, leaves the shop for
    // the modes.
    repeat("Menu/Shop/Next", 3);
    EXPECT_TRUE(logged("current index 3"));
    EXPECT_TRUE(shown(section(3, "Select")));
    EXPECT_TRUE(on("BallParent"));
    clicks({"Menu/Shop/Next"});
    EXPECT_TRUE(shown("Menu/Modes"));
    EXPECT_FALSE(shown("Menu/Shop"));
    EXPECT_EQ(menu().currentShopPanel, 0);
    EXPECT_TRUE(logged("current index 0"));
    // The shop itself is hidden by now, so this asks on() and not shown(): section 0 has to be
    // switched on behind the modes, ready for Back.
    EXPECT_TRUE(on(kSection + "0"));
    for (int k = 1; k < 4; ++k)
        EXPECT_FALSE(on(kSection + std::to_string(k)));
    EXPECT_TRUE(on("PlayerParent"));
    EXPECT_FALSE(on("BallParent"));
    EXPECT_TRUE(on("DressingRoom"));
    clicks({"Menu/Modes/Back"});
    EXPECT_TRUE(shown(section(0, "Select")));
}

TEST_F(ShopTest, TheShopCameraMovesToEachSectionsViewpointAndOrbitsTheStand) {
    enter();
    openShop();
    menumanager& m = menu();
    Transform& cam = m.mainCam->transform();
    // Distance from the camera to a viewpoint object. Near zero means that the camera was placed
    // there and not left where the previous section put it.
    auto at = [&](const Ref<SceneObject>& v) {
        return glm::length(cam.position() - v->transform().position());
    };
    EXPECT_LT(at(m.PlayersPos[0]), 1e-3f);
    EXPECT_TRUE(m.mainCam->getComponent<OrbitCamera>()->enabled());
    EXPECT_TRUE(shown("Menu/Shop/ShopCamera")) << "it draws while the shop is open";
    clicks({kTabs[2]});
    EXPECT_LT(at(m.pos2), 1e-3f);
    EXPECT_FALSE(on("DressingRoom"));
    // Returning by the kickers' tab is checked against pos3, while opening the shop is checked
    // against the first kicker's own position.
    clicks({kTabs[0]});
    EXPECT_LT(at(m.pos3), 1e-3f);
    clicks({"Menu/Shop/Back"});
    EXPECT_FALSE(shown("Menu/Shop/ShopCamera"));
    // Leaving the shop must switch off all four stands, including those of sections that were
    // never opened here.
    for (const char* stand : kStands)
        EXPECT_FALSE(on(stand)) << stand;
}

TEST_F(ShopTest, TheGuidePointsAtTheKickersSelectThenAtNextUntilTheFirstMatch) {
    // With gameplay at 0 no match has been played, so the guide is active. The second half repeats
    // the steps with 1 and expects no pointers.
    enter({{"gameplay", 0}});
    openShop();
    EXPECT_TRUE(on("Menu/Shop/Pointer2"));
    EXPECT_FALSE(on("Menu/Shop/Pointer3"));
    clicks({section(0, "Select")});
    EXPECT_FALSE(on("Menu/Shop/Pointer2"));
    EXPECT_TRUE(on("Menu/Shop/Pointer3"));
    // The modes page is not open yet, but its pointer is already switched on and will show as soon
    // as the player gets there.
    EXPECT_TRUE(on("Menu/Modes/Pointer4"));
    enter({{"gameplay", 1}});
    openShop();
    clicks({section(0, "Select")});
    EXPECT_FALSE(on("Menu/Shop/Pointer2"));
    EXPECT_FALSE(on("Menu/Shop/Pointer3"));
    EXPECT_FALSE(on("Menu/Modes/Pointer4"));
}

} // namespace
} // namespace topbin::test
