#include "engine/config/cSettings.h"

#include "engine/config/ValueText.h"
#include "engine/files/cFileManager.h"
#include "engine/files/cRealFile.h"
#include "engine/platform/system/PosixFile.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"
#include "engine/xml/TextEncoding.h"
#include "engine/xml/cXML.h"

#include <algorithm>
#include <memory>
#include <sstream>

namespace Engine {

namespace {

// Why the user folder's copy of the file can't be read; empty when there is no
// such copy or it reads whole. Whether it parses is the document reader's matter.
String unreadableUserCopy(const String& _filename)
{
    cFileManager* files = cFileManager::getInstance();
    if (!files)
        return String();
    try {
        if (!files->isCommonExist(_filename)) {
            // The index leaves out what is no file (a link that leads nowhere, a
            // folder), yet a save would replace it.
            Int error = 0;
            const String path = utf16ToUtf8(files->getCommonPath() + narrowToWide(_filename));
            if (Platform::pathKind(path, &error) != Platform::ePathKind::OTHER)
                return String();
            return error != 0 ? systemErrorText(error) : String("it is no file");
        }
        std::unique_ptr<iFile> file(files->open(_filename));
        const ULong size = file->getSize();
        char buffer[4096];
        for (ULong done = 0; done < size;) {
            const ULong got = file->read(buffer, std::min<ULong>(sizeof(buffer), size - done));
            if (got == 0)
                return "it can't be read whole";
            done += got;
        }
    } catch (const cString& failure) {
        // The last line holds the system's reason.
        const String text = failure;
        return text.substr(text.rfind('\n') + 1);
    }
    return String();
}

} // namespace

cSettings::cSettings(const String& _filename)
{
    ENGINE_TRY
        fileName = _filename;
        load(_filename);
    ENGINE_CATCH("cSettings::cSettings()")
}

cSettings::~cSettings()
{
    sysLogFailuresOf([this] { save(); });
}

void cSettings::load(const String& _filename)
{
    ENGINE_TRY
        const String reason = unreadableUserCopy(_filename);
        if (reason.empty()) {
            loadSections(_filename);
            return;
        }
        // The document reader would drop such a copy and the next save replace
        // it, losing the player's settings for good (a link to a drive that is
        // not mounted, a mode changed by hand). It stays as it is.
        keepUserCopy = true;
        sysLog("Settings file \"" + _filename + "\" can't be read: " + reason
               + ". It is kept as it is; this run uses the defaults and saves no settings.");
        loadDefaults(_filename);
    ENGINE_CATCH("cSettings::load")
}

void cSettings::loadDefaults(const String& _filename)
{
    ENGINE_TRY
        cFileManager* files = cFileManager::getInstance();
        const WString path = files->getDataPath() + narrowToWide(_filename);
        std::unique_ptr<iFile> file;
        try {
            file.reset(new cRealFile(path, GENERIC_READ, OPEN_EXISTING));
        } catch (const cString&) {
            // Not a loose file of the data folder: every value keeps its caller's default.
            return;
        }
        std::unique_ptr<cXML> document(new cXML(static_cast<cXML::PARSER>(nullptr)));
        String error;
        if (!cXML::readFromFile(error, file.get(), document.get()))
            throw String(error + " filename: " + _filename);
        addSections(document.get());
    ENGINE_CATCH("void cSettings::loadDefaults(const String& _filename)")
}

void cSettings::setPropertyT(const String& _section, const String& _name, const Bool& _val)
{
    ENGINE_TRY
        sections[_section][_name] = boolText(_val);
    ENGINE_CATCH("void cSettings::setPropertyT(const String &_section, const String &_name, const Bool& _val)")
}

void cSettings::setPropertyT(const String& _section, const String& _name, const Int& _val)
{
    ENGINE_TRY
        sections[_section][_name] = integerText(_val);
    ENGINE_CATCH("void cSettings::setPropertyT(const String &_section, const String &_name, const Int& _val)")
}

void cSettings::setPropertyT(const String& _section, const String& _name, const UInt& _val)
{
    ENGINE_TRY
        sections[_section][_name] = unsignedText(_val);
    ENGINE_CATCH("void cSettings::setPropertyT(const String &_section, const String &_name, const UInt& _val)")
}

void cSettings::setPropertyT(const String& _section, const String& _name, const Float& _val)
{
    ENGINE_TRY
        sections[_section][_name] = floatText(_val);
    ENGINE_CATCH("void cSettings::setPropertyT(const String &_section, const String &_name, const Float& _val)")
}

void cSettings::setPropertyT(const String& _section, const String& _name, const Vector3& _val)
{
    ENGINE_TRY
        sections[_section][_name] = vectorText(_val);
    ENGINE_CATCH("void cSettings::setPropertyT(const String &_section, const String &_name, const Vector3& _val)")
}

void cSettings::setPropertyT(const String& _section, const String& _name, const String& _val)
{
    ENGINE_TRY
        sections[_section][_name] = narrowToWide(_val);
    ENGINE_CATCH("void cSettings::setPropertyT(const String &_section, const String &_name, const String& _val)")
}

void cSettings::setPropertyT(const String& _section, const String& _name, const WString& _val)
{
    ENGINE_TRY
        sections[_section][_name] = _val;
    ENGINE_CATCH("void cSettings::setPropertyT(const String &_section, const String &_name, const WString& _val)")
}

void cSettings::setPropertyT(const String& _section, const String& _name, const DXColor& _val)
{
    ENGINE_TRY
        sections[_section][_name] = colorText(_val);
    ENGINE_CATCH("void cSettings::setPropertyT(const String &_section, const String &_name, const DXColor& _val)")
}

void cSettings::save()
{
    ENGINE_TRY
        if (keepUserCopy)
            return;
        // Escaped on the way out (the reader unescapes), so a quote or an angle
        // bracket in a value cannot make the file unreadable.
        std::wostringstream out;
        out << L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><main>";
        for (const auto& section : sections) {
            out << L'<' << escapeXml(narrowToWide(section.first)) << L' ';
            for (const auto& value : section.second)
                out << escapeXml(narrowToWide(value.first)) << L"=\"" << escapeXml(value.second)
                    << L"\" ";
            out << L"/>";
        }
        out << L"</main>";
        writeWStringAsXml(out.str(), fileName);
    ENGINE_CATCH("void cSettings::save()")
}

} // namespace Engine
