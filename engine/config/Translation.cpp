/*
 * Guards the string table's lookup, so a text can be asked for before the table exists.
 */
#include "engine/config/Translation.h"

#include "engine/config/cStringManager.h"

namespace Engine {

WString translated(const WString& _key)
{
    if (_key.empty() || !cStringManager::exists())
        return _key;
    return cStringManager::getInstance()->getString(_key);
}

} // namespace Engine
