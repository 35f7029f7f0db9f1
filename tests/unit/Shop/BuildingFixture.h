#pragma once
// Buildings loaded from a document of the test's own, under a shown and
// enabled screen, with the effect registry on the scripted particle kit and a
// clock the test steps. Every report a building makes is noted.

#include "unit/Effects/EffectFixture.h"

#include "Shop/iPyramid.h"

#include "engine/Ui/cPyroEffect.h"
#include "engine/resources/cResourceManager.h"

#include <string>
#include <vector>

namespace ShopTest {

using namespace Engine;

class BuildingFixture : public EffectTest::EffectFixture {
protected:
    void putMoreData() override
    {
        EffectFixture::putMoreData();
        putData("shop/buildings.xml", "<Buildings>\n" + buildings + "</Buildings>\n");
    }
    void SetUp() override
    {
        EffectFixture::SetUp();
        reports().clear();
        screen = new cView(nullptr);
        screen->show();
        screen->enable();
    }
    void TearDown() override
    {
        discard(screen);
        EffectFixture::TearDown();
    }

    // A new building of the class under the screen, loaded from the element.
    template <class T>
    T* load(const char* _element)
    {
        T* building = new T(screen);
        building->setOnBuildStage(&note);
        iXML* node = nullptr;
        EXPECT_TRUE(resources->getXML("shop/buildings.xml")->get(_element, node)) << _element;
        building->loadXML(node);
        building->show();
        building->enable();
        return building;
    }

    // Which stages show, as "1" and "0" in stage order.
    static std::string shown(const iPyramid& _building)
    {
        std::string flags;
        for (UInt i = 0; i < _building.getStagesCount(); ++i)
            flags += dynamic_cast<cControl*>(_building.getStage(i))->isVisible() ? '1' : '0';
        return flags;
    }

    // The effects shown under the registry's root: the running dust.
    std::vector<Vector2> dustPositions() const
    {
        std::vector<Vector2> positions;
        for (cPyroEffect* effect : cPyroEffect::getLiveEffects())
            if (effect->isVisible() && effect->getParent() == registry->getRootView())
                positions.push_back(effect->getPosition());
        return positions;
    }

    static std::vector<UInt>& reports()
    {
        static std::vector<UInt> built;
        return built;
    }
    static void note(iPyramid*, UInt _built) { reports().push_back(_built); }

    std::string buildings;
    cView* screen = nullptr;
};

} // namespace ShopTest
