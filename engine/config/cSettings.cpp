#include "engine/config/cSettings.h"

#include "engine/config/ValueText.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"
#include "engine/xml/TextEncoding.h"

#include <sstream>

namespace Engine {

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
        loadSections(_filename);
    ENGINE_CATCH("cSettings::load")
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
