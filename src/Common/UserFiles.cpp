#include "Common/UserFiles.h"

#include "Common/cPlayer.h"

#include "engine/config/cSettings.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"

using namespace Engine;

Bool saveUserFiles(UInt _which, const char* _where)
{
    // Each file on its own: settings that can't be written do not hold back the player.
    Bool saved = true;
    const auto guarded = [_where, &saved](void (*_save)()) {
        Bool done = false;
        sysLogFailuresOf([_where, _save, &done] {
            ENGINE_TRY
                _save();
                done = true;
            ENGINE_CATCH(_where)
        });
        saved = saved && done;
    };
    if ((_which & SAVE_SETTINGS) && cSettings::exists())
        guarded([] { cSettings::getInstance()->save(); });
    if ((_which & SAVE_PLAYER) && cPlayer::exists())
        guarded(&cPlayer::save);
    return saved;
}
