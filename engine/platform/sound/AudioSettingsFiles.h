#pragma once
// The settings files OpenAL Soft reads when it starts, and what they set: the
// game adds its own settings only where neither the system nor the player set
// one, so it has to read them as the library does.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Engine {
namespace Platform {

// An environment variable's value, null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The files the library reads, in its order (a later file's value wins):
// the system's, each of XDG_CONFIG_DIRS from the last to the first, the
// player's ~/.alsoftrc and $XDG_CONFIG_HOME/alsoft.conf, then alsoft.conf in
// the executable's folder. The one ALSOFT_CONF names comes after them all and
// is not listed. Files that do not exist are listed too.
std::vector<std::string> audioSettingsFiles(const EnvironmentLookup& _environment,
                                            const std::string& _executableFolder);

// The keys of the general section that the texts, read in order, leave with
// a value, read as the library reads them: a later empty value takes an
// earlier one back, keys are matched without regard to case, and a malformed
// section line leaves the section as it was.
std::map<std::string, std::string> generalAudioSettings(const std::vector<std::string>& _texts);

// What the files the library reads here leave set in the general section. A
// place where no regular file stands (a folder, a pipe, a device), or whose
// file is far larger than any settings file, reads as an empty file.
std::map<std::string, std::string> installedGeneralAudioSettings();

// Whether a place the library reads its settings from (ALSOFT_CONF's too)
// holds a pipe or a device: the library's own reading would wait there for
// ever, or read a device without end until memory runs out, so it is not
// opened and the game plays without sound.
bool audioSettingsHoldTheLibrary();

} // namespace Platform
} // namespace Engine
