// The shipped shop documents with the real houses and their panels, drawn into
// fake textures: the base of the tests that build the shop a player sees.
#pragma once

#include "unit/Shop/ShopFixture.h"

#include "unit/Game/FakeDeviceResources.h"

#include "Shop/cHouse.h"
#include "Shop/cHousePanel.h"

#include <memory>

namespace ShopTest {

class ShippedHousesFixture : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        putShippedShop();
        textures = std::make_unique<HudTest::FakeDeviceResources>();
        cShopLinks::makeHouse = &cHouse::make;
        cShopLinks::makeHousePanel = &cHousePanel::make;
    }
    void TearDown() override
    {
        cShopLinks::makeHousePanel = nullptr;
        ShopFixture::TearDown();
        textures.reset();
    }

    std::unique_ptr<HudTest::FakeDeviceResources> textures;
};

} // namespace ShopTest
