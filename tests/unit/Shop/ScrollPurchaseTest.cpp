// What the scroll shows when it opens: the level whose next step is cheapest.

#include "unit/Common/ShellFixture.h"

#include "Shop/cScroll.h"

#include "engine/Ui/cScavenger.h"

#include <string>

using namespace Engine;

namespace {

// Colour 0: level 0 costs 10, 20; level 1 15, 30, 40, 50; level 2 30, 30. Every other step is free.
std::string rules()
{
    const char* const colour0 = "<Color0><Level0 MaxUpgrade=\"1\"><Upgrade0 Price=\"10\"/><Upgrade1 Price=\"20\"/></Level0>"
                                "<Level1 MaxUpgrade=\"3\"><Upgrade0 Price=\"15\"/><Upgrade1 Price=\"30\"/>"
                                "<Upgrade2 Price=\"40\"/><Upgrade3 Price=\"50\"/></Level1>"
                                "<Level2 MaxUpgrade=\"1\"><Upgrade0 Price=\"30\"/><Upgrade1 Price=\"30\"/></Level2></Color0>";
    std::string upgrades = std::string("<Upgrades>") + colour0;
    for (int c = 1; c < 6; ++c)
        upgrades += "<Color" + std::to_string(c) + "><Level0><Upgrade0/></Level0><Level1><Upgrade0/></Level1>"
                    "<Level2><Upgrade0/></Level2></Color" + std::to_string(c) + ">";
    upgrades += "</Upgrades>";
    std::string xml = PlayerTest::balanceXml();
    const std::string plain = PlayerTest::upgradesXml();
    return xml.replace(xml.find(plain), plain.size(), upgrades);
}

std::string scrollXml()
{
    const UInt steps[3] = {2, 4, 2};
    std::string xml = "<Scroll><Upgrades>";
    for (int c = 0; c < 6; ++c) {
        xml += "<Color" + std::to_string(c) + "><Medal/>";
        for (UInt l = 0; l < 3; ++l) {
            const UInt count = c == 0 ? steps[l] : 1;
            xml += "<Level" + std::to_string(l) + " MaxUpgrade=\"" + std::to_string(count - 1) + "\">";
            for (UInt u = 0; u < count; ++u)
                xml += "<Upgrade" + std::to_string(u) + "/>";
            xml += "</Level" + std::to_string(l) + ">";
        }
        xml += "</Color" + std::to_string(c) + ">";
    }
    return xml + "</Upgrades></Scroll>";
}

class ScrollPurchaseTest : public ShellTest::ShellFixture {
protected:
    void TearDown() override
    {
        if (iScroll::exists())
            delete iScroll::getInstance();
        cScavenger::freeAll();
        ShellFixture::TearDown();
    }
};

} // namespace

TEST_F(ScrollPurchaseTest, OpeningShowsTheLevelWithTheCheapestNextStep)
{
    putData("shop/scroll.xml", scrollXml());
    startWith("profiles=\"profiles\"", rules());
    StandIn::install(*resources);
    logic = std::make_unique<cLogic>();
    loadBalance();
    cPlayer& player = openPlayer(L"Ann");
    cScroll* scroll = new cScroll(nullptr);
    const struct {
        Bool available[3];
        UInt upgrade[3];
        UInt level;
        const char* why;
    } cases[] = {
        {{false, false, false}, {0, 0, 0}, 0, "nothing open: the scan stops at level 0"},
        {{true, false, false}, {0, 0, 0}, 1, "opening level 1 (15) is cheaper than level 0's next (20)"},
        {{true, true, false}, {1, 2, 0}, 2, "level 0 done keeps -1 and gives way; level 2's 30 beats level 1's 50"},
        {{true, true, false}, {1, 0, 0}, 1, "equal prices keep the earlier level"},
        {{true, true, true}, {0, 0, 0}, 0, "level 0's next step (20) beats 30 and 30"},
    };
    for (const auto& item : cases) {
        for (UInt l = 0; l < 3; ++l) {
            player.setItemAvailable(0, l, item.available[l]);
            player.setItemUpgrade(0, l, item.upgrade[l]);
        }
        scroll->showModal(UInt(0));
        EXPECT_EQ(scroll->getSelectedLevel(), item.level) << item.why;
        scroll->closeImmediately();
    }
}
