#pragma once
// What the shop screen needs of a house: its offer in the current group, its
// built state and what building it gives, and its build button.

#include "engine/util/Types.h"
#include "engine/util/Vector.h"

// Why an unbuilt house is not offered: its piece is not in play yet, the
// house it needs still stands unbuilt, the shop offers others for now, or the
// houses of the first kind are not all built. `offered` covers both a house
// that is offered and one that is built.
enum class eHouseWait { offered, piece, house, group, firstHouses };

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
    // What the house waits for, as its last update found.
    virtual eHouseWait getWait() const = 0;
    // The index of the house that must stand first; an index no house has for none.
    virtual Engine::UInt getNeedHouse() const = 0;
    // The file of the house's first picture, empty without one.
    virtual const Engine::String& getPictureName() const = 0;
    // Whether the point lies on one of the house's shown pictures.
    virtual Engine::Bool showsPictureAt(const Engine::Vector2& _point) const = 0;
};
