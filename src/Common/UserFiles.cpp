#include "Common/UserFiles.h"

#include "Common/cPlayer.h"

#include "engine/config/cSettings.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"

using namespace Engine;

void saveUserFiles(UInt _which, const char* _where)
{
    // Each file on its own: settings that can't be written do not hold back the player.
    const auto guarded = [_where](void (*_save)()) {
        sysLogFailuresOf([_where, _save] {
            ENGINE_TRY
                _save();
            ENGINE_CATCH(_where)
        });
    };
    if ((_which & SAVE_SETTINGS) && cSettings::exists())
        guarded([] { cSettings::getInstance()->save(); });
    if ((_which & SAVE_PLAYER) && cPlayer::exists())
        guarded(&cPlayer::save);
}
