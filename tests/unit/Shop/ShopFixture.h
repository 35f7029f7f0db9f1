#pragma once
// The shop screen over the game shell: the player fixture's two acts (a
// pyramid of three stages, then the calendar), a small "Shop/Shop.xml", the
// effect registry with the six element souls, a cursor the test places, and
// the shop's links to later screens set to fakes that note their calls.

#include "unit/Common/ShellFixture.h"

#include "Effects/cEffectsManager.h"
#include "Shop/cShop.h"
#include "Shop/cShopLinks.h"
#include "Shop/iHouse.h"

#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cControl.h"
#include "unit/support/LiveViews.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ShopTest {

using namespace Engine;

class CursorLogic : public cLogic {
public:
    const Vector2& getCursorPos() const override { return cursor; }
    Vector2 cursor{-100.0f, -100.0f};
};

// A house that joins the group when offered unless it is built.
class FakeHouse : public iHouse {
public:
    FakeHouse(UInt _index, UInt _color, UInt _level, UInt _upgrade, Bool _built)
        : index(_index), color(_color), level(_level), upgrade(_upgrade), built(_built)
    {
    }
    UInt getIndex() const override { return index; }
    void update(const Bool& _offer) override
    {
        offers.push_back(_offer);
        grouped = _offer && !built;
    }
    Bool isGrupped() const override { return grouped; }
    Bool isBuilded() const override { return built; }
    void updateHouseBuilded() override { ++refreshed; }
    UInt getHouseColor() const override { return color; }
    UInt getHouseLevel() const override { return level; }
    UInt getHouseUpgrade() const override { return upgrade; }
    const WString& getNumberString() const override { return number; }
    void setBuildButtonEnabled(Bool _enabled) override { buttonEnabled = _enabled; }
    eHouseWait getWait() const override { return eHouseWait::offered; }
    UInt getNeedHouse() const override { return 100000; }
    const String& getPictureName() const override { return picture; }
    Bool showsPictureAt(const Vector2&) const override { return false; }

    UInt index, color, level, upgrade;
    Bool built;
    Bool grouped = false;
    Bool buttonEnabled = true;
    int refreshed = 0;
    std::vector<Bool> offers;
    WString number;
    String picture;
};

// What the shop's links were asked.
struct sLinkCalls {
    int scrollsMade = 0;
    int charactersPrepared = 0;
    int saveGamesDeleted = 0;
    int heartsPlayed = 0;
    Bool saveGameExists = false;
    cView* scroll = nullptr;
    cControl* character = nullptr;
    std::vector<std::unique_ptr<FakeHouse>> houses;
};

inline sLinkCalls& links()
{
    static sLinkCalls calls;
    return calls;
}

// The shop hands a character it no longer needs to the deferred deletion; like
// the real one, the fake is then no longer reachable through the link.
class FakeCharacter : public Engine::cControl {
public:
    using Engine::cControl::cControl;
    ~FakeCharacter() override
    {
        if (links().character == this)
            links().character = nullptr;
    }
};

class ShopFixture : public ShellTest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        links() = sLinkCalls();
        putData("effects/effects.xml", souls());
        putData("shop/shop.xml", shopXml());
        cShopLinks::getScroll = [] { return links().scroll; };
        cShopLinks::makeScroll = [](cView* _shop) {
            ++links().scrollsMade;
            links().scroll = new cView(_shop);
            return links().scroll;
        };
        cShopLinks::getCharacter = [] { return links().character; };
        cShopLinks::prepareCharacter = [](cView* _shop) {
            ++links().charactersPrepared;
            if (!links().character)
                links().character = new FakeCharacter(_shop);
            links().character->setParent(_shop);
            links().character->show();
            links().character->enable();
        };
        // A delete with nothing to delete (the level's save never written) deletes nothing.
        cShopLinks::deleteSaveGame = [] {
            links().saveGamesDeleted += links().saveGameExists ? 1 : 0;
            links().saveGameExists = false;
        };
        cShopLinks::playHearts = [] { ++links().heartsPlayed; };
    }
    void TearDown() override
    {
        if (cShop::exists())
            delete cShop::getInstance();
        cScavenger::freeAll();
        links().houses.clear();
        cShopLinks::getScroll = nullptr;
        cShopLinks::makeScroll = nullptr;
        cShopLinks::getCharacter = nullptr;
        cShopLinks::prepareCharacter = nullptr;
        cShopLinks::deleteSaveGame = nullptr;
        cShopLinks::playHearts = nullptr;
        cShopLinks::makeHouse = nullptr;
        cShopLinks::takeHeartsButton = nullptr;
        effects.reset();
        ShellFixture::TearDown();
    }

    // The hearts button (Play) the shop takes into its controls layer, made once
    // for the test and handed to the shop from then on.
    static cButtonPrototype*& offeredHearts()
    {
        static cButtonPrototype* button = nullptr;
        return button;
    }
    static void offerHeartsButton()
    {
        offeredHearts() = nullptr;
        cShopLinks::takeHeartsButton = [](cView* _layer) -> cButtonPrototype* {
            if (!viewLivesAt(offeredHearts()))
                offeredHearts() = new cButtonPrototype(_layer);
            offeredHearts()->setParent(_layer);
            return offeredHearts();
        };
    }

    static std::string souls()
    {
        std::string xml = "<Effects>";
        for (int c = 0; c < 6; ++c)
            xml += "<ElementSoul" + std::to_string(c) + " LiveTime=\"0\"/>";
        return xml + "</Effects>";
    }
    virtual std::string shopXml() const
    {
        std::string xml = "<Shop Visible=\"1\" Enable=\"1\" IdolAnimSpeed=\"2\" IdolAnimAmplitude=\"4\" "
                          "MaxHousesInGroup=\"" + std::to_string(maxHouses) + "\">";
        for (int n = 1; n <= 6; ++n) {
            const std::string x = std::to_string(100 * n);
            xml += "<Element" + std::to_string(n) + "Button position=\"" + x + ",100\" Visible=\"1\" Enable=\"1\">"
                 + "<BackPictureShadow position=\"" + x + ",130\" size=\"40,10\"/></Element" + std::to_string(n)
                 + "Button>";
        }
        const std::string stage = "<Stage Enable=\"1\"/>";
        xml += "<Pyramid1 position=\"200,300\" Visible=\"1\" Enable=\"1\"><Stages>" + stage + stage + stage
             + "</Stages></Pyramid1>";
        xml += "<Pyramid2 Visible=\"1\" Enable=\"1\"><Stages>" + stage + stage + "</Stages></Pyramid2>";
        xml += "<ControlsLayer Visible=\"1\" Enable=\"1\"/><MenuButton Visible=\"1\" Enable=\"1\"/>"
               "<NibiruTooltip Visible=\"1\"/><Calendar Visible=\"1\"/>";
        xml += houses;
        return xml + "</Shop>";
    }

    // The shell with a player, the rules and the effect registry; the cursor logic in place of the plain one.
    cPlayer& startShop()
    {
        startShell();
        logic.reset();
        auto* cursorLogic = new CursorLogic();
        logic.reset(cursorLogic);
        cursor = cursorLogic;
        loadBalance();
        effects = std::make_unique<cEffectsManager>();
        return openPlayer(L"Ann");
    }
    // The project's shop documents with everything they show, in the test's data folder.
    void putShippedShop()
    {
        namespace fs = std::filesystem;
        const fs::path shipped(SHIPPED_DATA_DIR);
        for (const char* folder : {"shop", "textures/shop", "textures/backgrounds", "ui", "fonts", "particles",
                                   "effects", "modules"}) {
            fs::create_directories(data / folder);
            fs::copy(shipped / folder, data / folder,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
    }
    cShop& makeShop()
    {
        cShop* shop = new cShop(nullptr);
        shop->show();
        shop->enable();
        return *shop;
    }

    std::string houses;
    UInt maxHouses = 5;
    CursorLogic* cursor = nullptr;
    std::unique_ptr<cEffectsManager> effects;
};

} // namespace ShopTest
