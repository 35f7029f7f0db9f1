#include "engine/platform/sound/AudioLibraryLog.h"

#include <dlfcn.h>
#include <stdlib.h>

namespace Engine {
namespace Platform {

namespace {

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

using fAlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using fSetAlsaErrorHandler = int (*)(fAlsaErrorHandler);

// OpenAL loads ALSA on its own; loading it first gives the same library, whose
// handler then stays set. Without ALSA there is nothing to silence.
void quietAlsa()
{
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa)
        return;
    if (auto setHandler = reinterpret_cast<fSetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        setHandler(&ignoreAlsaMessage);
}

} // namespace

void quietAudioLibraries()
{
    // Never replaces a value, so that a later call changes nothing another
    // thread may be reading.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    static const bool quiet = [] {
        quietAlsa();
        return true;
    }();
    (void)quiet;
}

} // namespace Platform
} // namespace Engine
