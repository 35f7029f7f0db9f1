#include "engine/platform/sound/AudioMixingPace.h"

#include "engine/platform/sound/AudioSettingsFiles.h"

#include <stdlib.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace Engine {
namespace Platform {

namespace {

const std::pair<const char*, const char*> kPace[] = {{"period_size", "2048"}, {"periods", "2"}};

// The settings live in a file in memory for the process's life: nothing is
// written to disk, and the library opens it by its /proc name. Empty when no
// such file can be made; the library then keeps its own pace.
std::string settingsFile(const std::string& _settings)
{
    const int file = memfd_create("alsoft.conf", MFD_CLOEXEC);
    if (file < 0)
        return {};
    const ssize_t size = ssize_t(_settings.size());
    if (write(file, _settings.data(), _settings.size()) != size) {
        close(file);
        return {};
    }
    return "/proc/self/fd/" + std::to_string(file);
}

// The settings file text that sets the game's pace where `_set` (the general
// settings the system and the player gave) has none; empty when they set all.
std::string missingPace(const std::map<std::string, std::string>& _set)
{
    std::string settings;
    for (const auto& setting : kPace)
        if (!_set.count(setting.first))
            settings += std::string(setting.first) + " = " + setting.second + "\n";
    return settings.empty() ? settings : "[general]\n" + settings;
}

} // namespace

void paceAudioMixing()
{
    if (getenv("ALSOFT_CONF"))
        return;
    // Made once: the library reads its settings once per process.
    static const std::string file = [] {
        const std::string settings = missingPace(installedGeneralAudioSettings());
        return settings.empty() ? settings : settingsFile(settings);
    }();
    if (!file.empty())
        setenv("ALSOFT_CONF", file.c_str(), 0);
}

} // namespace Platform
} // namespace Engine
