// The shop's module: three creation steps that build the screen, the scroll
// and the character once and find them again on later entries, an entry that
// brings the screen up to date and ends any saved level, and the preloader
// switched off for later entries when nothing is cleared.

#include "unit/Shop/ShopFixture.h"

#include "Game/cCurrencyText.h"
#include "Shop/cShopModule.h"
#include "unit/support/LiveViews.h"

using namespace Engine;
using namespace ShopTest;

namespace {

// Drives the shop module through its statuses by hand or through the application, and counts in
// the fixture's link fakes what each entry made, prepared or deleted. The module is the shop's
// parent, so it is deleted first; the base fixture then removes a shop that still exists and
// clears the links.
class ShopModuleTest : public ShopFixture {
protected:
    void TearDown() override
    {
        if (cShopModule::exists())
            delete cShopModule::getInstance();
        ShopFixture::TearDown();
    }
    // Loads and creates the module up to prepared; true when it got there.
    bool enter(cShopModule& _module)
    {
        _module.setStatus(MODULE_HYBERNATING);
        _module.setStatus(MODULE_LOADING);
        for (int f = 0; f < 10 && _module.getStatus() != MODULE_PREPARED; ++f)
            frame();
        return _module.getStatus() == MODULE_PREPARED;
    }
};

} // namespace

TEST_F(ShopModuleTest, TheFirstEntryBuildsEverythingLaterOnesFindItAgain)
{
    putData("modules/shopmodule.xml", "<ShopModule ShowPreload=\"1\"/>");
    cPlayer& player = startShop();
    player.setStars(9);
    // Differs from the 9 stars held, so the later check can tell that the value was copied when
    // the screen was hidden.
    player.setLastStars(2);
    links().saveGameExists = true;
    cShopModule& module = *new cShopModule();
    EXPECT_EQ(module.getCreationSteps(), 3u);

    // Stepped one frame at a time instead of through enter(), to see each stage: the first frame
    // ends loading, the next three build the shop, the scroll and the character, and the fifth
    // reaches prepared.
    module.setStatus(MODULE_LOADING);
    frame();
    ASSERT_EQ(module.getStatus(), MODULE_CREATING);
    frame();
    cShop* shop = cShop::getInstance();
    ASSERT_NE(shop, nullptr) << "step 0 builds the screen";
    EXPECT_EQ(shop->getParent(), &module);
    EXPECT_FALSE(module.ready);
    EXPECT_EQ(player.getLastStars(), 9u) << "hiding the screen kept the stars as the last ones";
    EXPECT_EQ(links().scrollsMade, 0);
    frame();
    EXPECT_EQ(links().scrollsMade, 1);
    EXPECT_FALSE(links().scroll->isVisible());
    frame();
    EXPECT_EQ(links().charactersPrepared, 1);
    frame();
    ASSERT_EQ(module.getStatus(), MODULE_PREPARED);
    EXPECT_TRUE(module.ready);
    EXPECT_TRUE(shop->isVisible());
    EXPECT_FALSE(shop->isEnabled()) << "no input before the module runs";
    EXPECT_EQ(links().saveGamesDeleted, 1);
    EXPECT_TRUE(module.showPreload) << "cleared on every switch: the preloader stays";
    EXPECT_EQ(shop->getStarsText()->getCurrent(), 9u);

    module.setStatus(MODULE_RUNNING);
    EXPECT_TRUE(shop->isEnabled());

    // The next entry: the same objects, hidden and restarted; no save game to delete.
    ASSERT_TRUE(enter(module));
    EXPECT_EQ(cShop::getInstance(), shop);
    EXPECT_EQ(links().scrollsMade, 1);
    // The character is prepared on each entry, yet the link makes a new one only when none is
    // left, so the count rises while the object stays.
    EXPECT_EQ(links().charactersPrepared, 2);
    // The first entry's delete cleared saveGameExists, so another request adds nothing to the
    // count.
    EXPECT_EQ(links().saveGamesDeleted, 1) << "none left to delete";
}

TEST_F(ShopModuleTest, AfterTheStoryTheCharacterGoesAndIsNotMadeAgain)
{
    cPlayer& player = startShop();
    cShopModule& module = *new cShopModule();
    ASSERT_TRUE(enter(module));
    ASSERT_NE(links().character, nullptr);
    // Set between two entries: the first made the character, the second must let it go without
    // asking for another.
    player.setStoryComplete(true);
    ASSERT_TRUE(enter(module));
    EXPECT_EQ(links().charactersPrepared, 1);
    // Deferred deletion happens here; the fake character's destructor then clears the link that
    // pointed to it.
    cScavenger::freeAll();
    EXPECT_FALSE(viewLivesAt(links().character)) << "handed to the deferred deletion";
    links().character = nullptr;
}

TEST_F(ShopModuleTest, ThePreloaderIsSwitchedOffAfterAnEntryOnlyWhenNothingIsCleared)
{
    // The preloader survives an entry only with both attributes at 1; the last row shows that one
    // switched off from the start stays off.
    const struct {
        const char* document;
        bool showPreloadAfter;
    } cases[] = {
        {"<ShopModule ShowPreload=\"1\" ClearUnused=\"0\"/>", false},
        {"<ShopModule ShowPreload=\"1\" ClearUnused=\"1\"/>", true},
        {"<ShopModule ShowPreload=\"0\" ClearUnused=\"0\"/>", false},
    };
    for (const auto& c : cases) {
        putData("modules/shopmodule.xml", c.document);
        startShop();
        cShopModule* module = new cShopModule();
        ASSERT_TRUE(enter(*module)) << c.document;
        EXPECT_EQ(module->showPreload, c.showPreloadAfter) << c.document;
        // Each case needs a whole new shell, because the document is read by a new module. The
        // module goes first, then the deferred deletions, and resetting the links forgets the old
        // scroll, so the next entry makes its own. Player, effects and logic follow before the
        // shell stops.
        delete module;
        cScavenger::freeAll();
        links() = sLinkCalls();
        closePlayer();
        effects.reset();
        logic.reset();
        stop();
    }
}

TEST_F(ShopModuleTest, WithoutAFadeTheShopRunsAndTakesInputAtOnce)
{
    putData("modules/shopmodule.xml", "<ShopModule NeedPreload=\"0\"/>");
    startShop();
    new cApplication();
    cShopModule* module = new cShopModule();
    // From here the application moves the module on; the test sets no status itself and only lets
    // frames pass, ten at most.
    cApplication::getInstance()->startModule(module);
    for (int f = 0; f < 10 && module->getStatus() != MODULE_RUNNING; ++f)
        frame();
    ASSERT_EQ(module->getStatus(), MODULE_RUNNING);
    EXPECT_TRUE(cShop::getInstance()->isVisible());
    EXPECT_TRUE(cShop::getInstance()->isEnabled());
}
