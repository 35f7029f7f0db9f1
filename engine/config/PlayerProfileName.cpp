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
    if (cProfile::isHeadersExist()) {
        const WString name = cProfile::getCurrentUserName();
        // A damaged list is gone once read: the default name then opens afresh.
        if (cProfile::isHeadersExist())
            return name;
    }
    WString name;
    if (cConstants::exists())
        cConstants::getInstance()->getPropertyT("game", "DefaultPlayerName", name);
    // A second lookup of a missing constant finds it with empty text.
    return name.empty() ? WString(L"Default") : name;
}

} // namespace Engine
