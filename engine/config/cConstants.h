#pragma once
// The read-only game constants of "sys/constants.xml": text values in named
// sections, converted on every read.

#include "engine/config/cPropertyStore.h"
#include "engine/util/cSingleton.h"

namespace Engine {

class cConstants : public cPropertyStore, public cSingleton<cConstants> {
public:
    explicit cConstants(const String& _filename);
    ~cConstants() override;

    void load(const String& _filename);
};

} // namespace Engine
