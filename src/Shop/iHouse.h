#pragma once
// What the shop screen needs of a house: its offer in the current group, its
// built state and what building it gives, and its build button.

#include "engine/util/Types.h"

class iHouse {
public:
    virtual ~iHouse() = default;

    // The index of the house's node in "Houses"; numbering may have gaps.
    virtual Engine::UInt getIndex() const = 0;
    // True offers the house for building (it may then join the group); false withdraws the offer.
    virtual void update(const Engine::Bool& _offer) = 0;
    virtual Engine::Bool isGrupped() const = 0;
    virtual Engine::Bool isBuilded() const = 0;
    // Reads the built and grouped flags from the player.
    virtual void updateHouseBuilded() = 0;
    virtual Engine::UInt getHouseColor() const = 0;
    virtual Engine::UInt getHouseLevel() const = 0;
    virtual Engine::UInt getHouseUpgrade() const = 0;
    // The house's number as the build buttons of the upgrade scroll name it.
    virtual const Engine::WString& getNumberString() const = 0;
    virtual void setBuildButtonEnabled(Engine::Bool _enabled) = 0;
};
