#pragma once
// The shop module without its screens, for tests where only the switch to the
// shop matters and the shop's layouts are not in the test's data.

#include "Shop/cShopModule.h"

class BareShopModule : public cShopModule {
public:
    void onCreating() override { cModule::onCreating(); }
    void onPrepared() override { cModule::onPrepared(); }
    void startRunning() override { cModule::startRunning(); }
};
