#include "engine/platform/sound/AudioSettingsFiles.h"

#include "engine/platform/system/ExecutablePath.h"
#include "engine/platform/system/PosixFile.h"
#include "engine/platform/system/Utf8.h"

#include <cstdlib>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>

namespace Engine {
namespace Platform {

namespace {

const char kSettingsFileName[] = "alsoft.conf";

// The library's white space: the C library's isspace in its classic locale.
const char kSettingSpace[] = " \t\n\v\f\r";

std::string settingTrimmed(const std::string& _text)
{
    const std::size_t first = _text.find_first_not_of(kSettingSpace);
    if (first == std::string::npos)
        return {};
    return _text.substr(first, _text.find_last_not_of(kSettingSpace) - first + 1);
}

// The lines of a settings file: the library ends a line at a carriage return
// as at a line feed.
std::vector<std::string> settingLines(const std::string& _text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = _text.find_first_of("\r\n", start)) != std::string::npos; start = end + 1)
        lines.push_back(_text.substr(start, end - start));
    lines.push_back(_text.substr(start));
    return lines;
}

// A line that opens with '[' names a section only when a name of at least one
// character ends at its first ']' and nothing but white space or a comment
// follows; the name is taken as it is written, white space and all. A
// malformed line leaves the library in the section it was in.
void readSectionLine(const std::string& _line, bool& _general)
{
    const std::size_t end = _line.find(']');
    if (end == std::string::npos || end == 1)
        return;
    const std::string rest = settingTrimmed(_line.substr(end + 1));
    if (!rest.empty() && rest[0] != '#')
        return;
    _general = strcasecmp(_line.substr(1, end - 1).c_str(), "general") == 0;
}

// The key and the value of a setting line whose comment is cut off, as the
// library's reading takes them; false for a line it refuses. The value is
// unquoted; "" and '' are empty, as a value left out is.
bool readSettingLine(const std::string& _line, std::string& _key, std::string& _value)
{
    const std::size_t equals = _line.find('=');
    if (equals == std::string::npos || equals == 0)
        return false;
    _key = settingTrimmed(_line.substr(0, equals));
    const std::size_t start = _line.find_first_not_of(kSettingSpace, equals + 1);
    _value = start == std::string::npos ? std::string() : _line.substr(start);
    const char quote = _value.empty() ? 0 : _value[0];
    if ((quote == '"' || quote == '\'') && _value.size() > 1 && _value[1] != quote)
        _value = _value.substr(1, _value.find(quote, 1) - 1);
    else if (_value == "\"\"" || _value == "''")
        _value.clear();
    return true;
}

// The settings by key as the library keeps them: a key is matched without
// regard to case, and keeps the spelling it was first given.
struct sCaselessLess {
    bool operator()(const std::string& _a, const std::string& _b) const
    {
        return strcasecmp(_a.c_str(), _b.c_str()) < 0;
    }
};

// The library's settings files hold a few dozen lines; one over this size is
// no settings file anybody wrote.
constexpr std::size_t kLargestSettingsFile = 1 << 20;

// The file's text; empty where no regular file of a settings file's size can
// be read there (nothing, a folder, a pipe, a device, a link to none of these
// or one that goes round): the game starts whatever stands in those places.
std::string settingsTextOf(const std::string& _path)
{
    const Int file = openFile(_path, eFileAccess::READ, false);
    if (file < 0)
        return {};
    std::string text(kLargestSettingsFile + 1, '\0');
    Int error = 0;
    text.resize(readFile(file, &text[0], text.size(), &error));
    closeFile(file);
    if (error != 0 || text.size() > kLargestSettingsFile)
        return {};
    return text;
}

std::string executableFolderOf(const std::string& _path)
{
    const std::size_t slash = _path.rfind('/');
    return slash == std::string::npos ? std::string() : _path.substr(0, slash);
}

// The settings files the library reads in this process, in its order.
std::vector<std::string> installedSettingsFiles()
{
    return audioSettingsFiles(getenv, executableFolderOf(encodeUtf8(getExecutablePath())));
}

} // namespace

std::vector<std::string> audioSettingsFiles(const EnvironmentLookup& _environment,
                                            const std::string& _executableFolder)
{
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
    std::map<std::string, std::pair<std::string, std::string>, sCaselessLess> kept;
    for (const std::string& text : _texts) {
        // A file without a section begins in the general one.
        bool general = true;
        for (std::string line : settingLines(text)) {
            line = settingTrimmed(line);
            if (!line.empty() && line[0] == '[') {
                readSectionLine(line, general);
                continue;
            }
            line = line.substr(0, line.find('#'));
            std::string key, value;
            if (line.empty() || !general || !readSettingLine(line, key, value))
                continue;
            if (value.empty())
                kept.erase(key);
            else if (kept.count(key))
                kept[key].second = value;
            else
                kept[key] = {key, value};
        }
    }
    std::map<std::string, std::string> settings;
    for (const auto& entry : kept)
        settings[entry.second.first] = entry.second.second;
    return settings;
}

bool audioSettingsHoldTheLibrary()
{
    std::vector<std::string> files = installedSettingsFiles();
    if (const char* named = getenv("ALSOFT_CONF"))
        files.push_back(named);
    for (const std::string& file : files) {
        struct stat info {};
        if (::stat(file.c_str(), &info) == 0
            && (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)))
            return true;
    }
    return false;
}

std::map<std::string, std::string> installedGeneralAudioSettings()
{
    std::vector<std::string> texts;
    for (const std::string& file : installedSettingsFiles())
        texts.push_back(settingsTextOf(file));
    return generalAudioSettings(texts);
}

} // namespace Platform
} // namespace Engine
