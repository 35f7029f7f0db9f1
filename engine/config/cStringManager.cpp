/*
 * Translates the game's texts by using the source text itself as the key. The constructor fills
 * the table from an XML document, and getString answers from it, falling back to the source text
 * when there is no entry. With dumping on, each miss is also marked, remembered and written out by
 * the destructor as a list of texts still to translate.
 */
#include "engine/config/cStringManager.h"
#include "engine/files/cByteSink.h"

#include "engine/config/cConstants.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"
#include "engine/xml/TextEncoding.h"
#include "engine/xml/iXML.h"

namespace Engine {

namespace {

const String kTableFile = "sys/strings.xml";
const String kDumpFile = "strdubp.xml";
const WString kMissingMark = L"!!!!!!!";

// One buffer serves every miss, so a reference getString returned for one untranslated text
// changes its content at the next such miss; copy the text to keep it.
WString& resultBuffer()
{
    static WString buffer;
    return buffer;
}


} // namespace

cStringManager::cStringManager()
{
    ENGINE_TRY
        if (cConstants::exists())
            cConstants::getInstance()->getPropertyT("game", "DumpStrings", dump);
        cFileManager* files = cFileManager::getInstance();
        // Having no table is no error: the table stays empty and texts come back untranslated.
        if (!files || !files->isExist(kTableFile))
            return;
        cResourceManager* resources = cResourceManager::getInstance();
        if (!resources)
            throw "Documents can't be read before the resource manager exists.";
        iXML* document = resources->getXML(kTableFile);
        const UInt count = document->getChildCount();
        for (UInt i = 0; i < count; ++i) {
            iXML* entry = nullptr;
            if (!document->get(i, entry))
                continue;
            WString text;
            WString translation;
            entry->getNode("text", text);
            entry->getNode("translation", translation);
            // When two entries share a text, the later one wins.
            table[text] = translation;
        }
    ENGINE_CATCH("cStringManager::cStringManager()")
}

cStringManager::~cStringManager()
{
    sysLogFailuresOf([this] {
        ENGINE_TRY
            if (dump)
                writeDump();
        ENGINE_CATCH("cStringManager::~cStringManager()")
    });
}

void cStringManager::writeDump() const
{
    // Escaped, so the file stays readable XML whatever the texts hold.
    WString text = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Strings>";
    for (const WString& source : missing) {
        // The source stands in for its translation too, giving a translator an entry to overwrite.
        const WString escaped = escapeXml(source);
        text += L"<s>\n<text>" + escaped + L"</text>\n<translation>" + escaped
              + L"</translation>\n</s>";
    }
    text += L"</Strings>";

    cFileManager* files = cFileManager::getInstance();
    if (!files)
        throw "Files can't be written before the file manager exists.";
    cByteSink collector;
    // The bytes are gathered in memory first, so a failed conversion leaves the dump file
    // untouched.
    writeWStringAsRaw(&collector, text.data(), static_cast<ULong>(text.size()));
    files->writeWholeFile(kDumpFile, collector.bytes.data(),
                          static_cast<ULong>(collector.bytes.size()));
}

const WString& cStringManager::getString(const WString& _string) const
{
    ENGINE_TRY
        if (_string.empty())
            return _string;
        const auto found = table.find(_string);
        if (found != table.end())
            return found->second;
        WString& buffer = resultBuffer();
        buffer = _string;
        if (dump) {
            buffer = kMissingMark + _string;
            // Storing the marked text makes the next lookup a hit: "Play" gives "!!!!!!!Play" both
            // times, while the dump gets the unmarked "Play".
            table[_string] = buffer;
            missing.insert(_string);
        }
        return buffer;
    ENGINE_CATCH("const WString& cStringManager::getString(const WString& _string) const")
}

Bool cStringManager::getDumpStrings() const
{
    return dump;
}

void cStringManager::setDumpStrings(Bool _dump)
{
    dump = _dump;
}

} // namespace Engine
