#pragma once
// Where the sound manager keeps its volumes between runs: the settings store
// in the game, a fake in tests.

#include "engine/util/Types.h"

namespace Engine {

class iSoundSettings {
public:
    virtual ~iSoundSettings() = default;
    // False, leaving the value untouched, when nothing is stored.
    virtual Bool getFloat(const String& section, const String& name, Float& value) = 0;
    virtual void setFloat(const String& section, const String& name, Float value) = 0;
};

} // namespace Engine
