#include "engine/config/cPropertyStore.h"

#include "engine/resources/cResourceManager.h"
#include "engine/util/Conversions.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <locale>
#include <sstream>

namespace Engine {

namespace {

// Stream extraction with its default flags (white space skipped, decimal, a Bool
// as 0 or 1); the target changes only when the extraction succeeds.
template <class T>
void extract(const WString& text, T& result)
{
    std::wistringstream in(text);
    in.imbue(std::locale::classic());
    T value{};
    if (in >> value)
        result = value;
}

// Scalars go through stream extraction; vectors and colours through their parsers.
void convertText(const WString& text, Bool& result) { extract(text, result); }
void convertText(const WString& text, Int& result) { extract(text, result); }
void convertText(const WString& text, UInt& result) { extract(text, result); }
void convertText(const WString& text, Float& result) { extract(text, result); }
void convertText(const WString& text, Vector3& result) { fromString(text, result); }
void convertText(const WString& text, DXColor& result) { fromString(text, result); }
void convertText(const WString& text, String& result) { result = wideToNarrow(text); }
void convertText(const WString& text, WString& result) { result = text; }

} // namespace

void cPropertyStore::loadSections(const String& _filename)
{
    cResourceManager* resources = cResourceManager::getInstance();
    if (!resources)
        throw "Documents can't be read before the resource manager exists.";
    iXML* document = resources->getXML(_filename);
    // Deleting the document is safe only because a resource leaves the
    // manager's list in its own destructor.
    struct sDocumentGuard {
        iXML* document;
        ~sDocumentGuard() { delete document; }
    } guard{document};
    addSections(document);
}

void cPropertyStore::addSections(iXML* _document)
{
    const UInt count = _document->getChildCount();
    for (UInt i = 0; i < count; ++i) {
        iXML* node = nullptr;
        String tag;
        if (!_document->get(i, node, &tag))
            continue;
        std::map<String, WString>& section = sections[tag];
        // Walked in one pass: a lookup by index starts from the first attribute.
        auto attribute = node->getFirstAttribute();
        const UInt attributes = node->getAttributeCount();
        for (UInt a = 0; a < attributes; ++a, ++attribute)
            section[wideToNarrow(attribute->first)] = attribute->second;
    }
}

const WString* cPropertyStore::lookup(const String& _section, const String& _name)
{
    const auto section = sections.find(_section);
    if (section != sections.end()) {
        const auto value = section->second.find(_name);
        if (value != section->second.end())
            return &value->second;
    }
    // A missing value becomes an empty entry, which the settings then save.
    sections[_section][_name];
    return nullptr;
}

template <class T>
Bool cPropertyStore::readValue(const String& _section, const String& _name, T& _res)
{
    const WString* text = lookup(_section, _name);
    if (text)
        convertText(*text, _res);
    return text != nullptr;
}

Bool cPropertyStore::getPropertyT(const String& _section, const String& _name, Bool& _res)
{
    return readValue(_section, _name, _res);
}

Bool cPropertyStore::getPropertyT(const String& _section, const String& _name, Int& _res)
{
    return readValue(_section, _name, _res);
}

Bool cPropertyStore::getPropertyT(const String& _section, const String& _name, UInt& _res)
{
    return readValue(_section, _name, _res);
}

Bool cPropertyStore::getPropertyT(const String& _section, const String& _name, Float& _res)
{
    return readValue(_section, _name, _res);
}

Bool cPropertyStore::getPropertyT(const String& _section, const String& _name, Vector3& _res)
{
    return readValue(_section, _name, _res);
}

Bool cPropertyStore::getPropertyT(const String& _section, const String& _name, String& _res)
{
    return readValue(_section, _name, _res);
}

Bool cPropertyStore::getPropertyT(const String& _section, const String& _name, WString& _res)
{
    return readValue(_section, _name, _res);
}

Bool cPropertyStore::getPropertyT(const String& _section, const String& _name, DXColor& _res)
{
    return readValue(_section, _name, _res);
}

} // namespace Engine
