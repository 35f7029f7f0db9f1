#include "engine/config/PlayerProfileName.h"

#include "engine/config/cConstants.h"
#include "engine/config/cProfile.h"

namespace Engine {

WString choosePlayerProfileName(const WString& _name)
{
    if (!_name.empty())
        return _name;
    if (cProfile::exists()) {
        cProfile* open = cProfile::getInstance();
        const WString current = open->getCurrentUser();
        delete open;
        return current;
    }
    // A damaged or missing list still names a player while players' files
    // remain; the default name opens only where there is no player at all.
    const WString name = cProfile::getCurrentUserName();
    if (!name.empty() || cProfile::isHeadersExist())
        return name;
    WString standard;
    if (cConstants::exists())
        cConstants::getInstance()->getPropertyT("game", "DefaultPlayerName", standard);
    // A second lookup of a missing constant finds it with empty text.
    return standard.empty() ? WString(L"Default") : standard;
}

} // namespace Engine
