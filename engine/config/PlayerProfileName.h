#pragma once
// The name of the profile that the player object opens when it is given none.

#include "engine/util/Types.h"

namespace Engine {

// `_name` when it is not empty; else the current user of an open cProfile (which
// is deleted, and so saved); else the current user of "profiles.xml" when the
// list exists, or of the list rebuilt from the players' files when it is
// missing or damaged; else the constant game/DefaultPlayerName; else "Default".
WString choosePlayerProfileName(const WString& _name);

} // namespace Engine
