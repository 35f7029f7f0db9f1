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
    if (cProfile::isHeadersExist())
        return cProfile::getCurrentUserName();
    WString name;
    if (cConstants::exists())
        cConstants::getInstance()->getPropertyT("game", "DefaultPlayerName", name);
    // A second lookup of a missing constant finds it with empty text.
    return name.empty() ? WString(L"Default") : name;
}

} // namespace Engine
