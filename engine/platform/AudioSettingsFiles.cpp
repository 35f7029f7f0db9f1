/*
 * Works out which settings OpenAL Soft's configuration files give in their general section.
 * audioSettingsFiles() lists the candidate paths from least to most important, and
 * generalAudioSettings() merges their texts in that order, so a later file overrides an earlier
 * one. A missing file reads as an empty text and changes nothing, so the paths need no check
 * beforehand.
 */
#include "engine/platform/AudioSettingsFiles.h"

#include "engine/platform/ExecutablePath.h"
#include "engine/platform/Utf8.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <strings.h>

namespace Engine {
namespace Platform {

namespace {

const char kSettingsFileName[] = "alsoft.conf";

std::string settingTrimmed(const std::string& _text)
{
    const char* const space = " \t\r\n";
    const std::size_t first = _text.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    return _text.substr(first, _text.find_last_not_of(space) - first + 1);
}

// Takes off one matching pair of quotes; a lone or mismatched quote stays. It runs after trimming,
// so blanks inside the quotes are kept.
std::string settingUnquoted(const std::string& _value)
{
    if (_value.size() >= 2 && (_value[0] == '"' || _value[0] == '\'') && _value.back() == _value[0])
        return _value.substr(1, _value.size() - 2);
    return _value;
}

std::string settingsTextOf(const std::string& _path)
{
    std::ifstream in(_path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// "/opt/game/run" gives "/opt/game"; a path with no slash gives an empty string, for which
// audioSettingsFiles() adds no file.
std::string executableFolderOf(const std::string& _path)
{
    const std::size_t slash = _path.rfind('/');
    return slash == std::string::npos ? std::string() : _path.substr(0, slash);
}

} // namespace

std::vector<std::string> audioSettingsFiles(const EnvironmentLookup& _environment,
                                            const std::string& _executableFolder)
{
    // An unset variable and an empty one come out alike, since a std::string can't be made from
    // null.
    auto value = [&](const char* _name) {
        const char* found = _environment(_name);
        return std::string(found ? found : "");
    };
    std::vector<std::string> files{"/etc/openal/alsoft.conf"};

    // The first folder listed matters most: it is read last.
    std::string dirs = value("XDG_CONFIG_DIRS");
    if (dirs.empty())
        dirs = "/etc/xdg";
    std::vector<std::string> folders;
    std::istringstream list(dirs);
    for (std::string folder; std::getline(list, folder, ':');)
        if (!folder.empty() && folder[0] == '/')
            folders.push_back(folder);
    // Walked backwards: for "/a:/b" the file in /b is listed before the one in /a, so /a wins.
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
        files.push_back(*folder + "/" + kSettingsFileName);

    const std::string home = value("HOME");
    if (!home.empty())
        files.push_back(home + "/.alsoftrc");
    const std::string configHome = value("XDG_CONFIG_HOME");
    if (!configHome.empty())
        files.push_back(configHome + "/" + kSettingsFileName);
    else if (!home.empty())
        files.push_back(home + "/.config/" + kSettingsFileName);
    if (!_executableFolder.empty())
        files.push_back(_executableFolder + "/" + kSettingsFileName);
    return files;
}

std::map<std::string, std::string> generalAudioSettings(const std::vector<std::string>& _texts)
{
    std::map<std::string, std::string> settings;
    for (const std::string& text : _texts) {
        // A file without a section begins in the general one.
        bool general = true;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            // Trimming also takes off the '\r' that getline leaves from a Windows line end; a line
            // with nothing but a comment becomes empty and is skipped.
            line = settingTrimmed(line.substr(0, line.find('#')));
            if (line.empty())
                continue;
            if (line[0] == '[') {
                const std::size_t end = line.find(']');
                // "[ General ]" yields " General ", which is trimmed and compared without regard
                // to case; with no closing bracket the rest of the line is the name.
                const std::string name = line.substr(1, end == std::string::npos ? std::string::npos : end - 1);
                general = strcasecmp(settingTrimmed(name).c_str(), "general") == 0;
                continue;
            }
            const std::size_t equals = line.find('=');
            if (!general || equals == std::string::npos)
                continue;
            const std::string key = settingTrimmed(line.substr(0, equals));
            const std::string value = settingUnquoted(settingTrimmed(line.substr(equals + 1)));
            // An empty value takes back what an earlier line or file set, rather than storing an
            // empty string.
            if (value.empty())
                settings.erase(key);
            else if (!key.empty())
                settings[key] = value;
        }
    }
    return settings;
}

std::map<std::string, std::string> installedGeneralAudioSettings()
{
    const std::string executable = encodeUtf8(getExecutablePath());
    std::vector<std::string> texts;
    for (const std::string& file : audioSettingsFiles(getenv, executableFolderOf(executable)))
        texts.push_back(settingsTextOf(file));
    return generalAudioSettings(texts);
}

} // namespace Platform
} // namespace Engine
