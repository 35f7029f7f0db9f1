// The resource manager's reports: the resource log and its reading, and the
// statistics of loaded atlases and kinds.

#include "engine/resources/cResourceManager.h"

#include "engine/files/cFileManager.h"
#include "engine/resources/ResourceReport.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"
#include "engine/xml/TextEncoding.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Engine {

namespace {

// The log holds keys widened byte for byte and escaped, so every character
// fits one UTF-16 unit.
String toUtf16Units(const WString& text)
{
    // The result holds two bytes for each character, so its size is the byte count that the file
    // write needs.
    String bytes;
    bytes.reserve(text.size() * 2);
    for (const wchar_t c : text) {
        // Low byte first, then high byte: L'<' (0x3C) becomes the bytes 3C 00. Bits above the
        // sixteenth are dropped, which the rule above makes harmless.
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return bytes;
}

// One row of the atlas list. The pointer is borrowed without a reference, so a row is good only
// while the manager keeps the atlas. The sizes stay zero for an atlas that does not implement
// iAtlasReport.
struct sAtlasLine {
    iResource* atlas;
    ULongLong textureWidth = 0;
    ULongLong textureHeight = 0;
    ULongLong memory = 0;
};

sAtlasLine describeAtlas(iResource* atlas)
{
    sAtlasLine line{atlas};
    if (const auto* report = dynamic_cast<const iAtlasReport*>(atlas)) {
        line.textureWidth = report->getTextureWidth();
        line.textureHeight = report->getTextureHeight();
        // Four bytes a pixel, counted from the image size, while the printed dimensions are the
        // texture's. The cast comes first so that the product is formed in 64 bits: a 1024x512
        // image gives 2097152 bytes.
        line.memory = ULongLong(report->getImageWidth()) * report->getImageHeight() * 4;
    }
    return line;
}

// Gives the atlas behind a texture, or null when the resource is no texture report, has no atlas,
// or its atlas has no document. A dynamic_cast of null yields null, so the chain needs no check at
// each step.
iResource* describedAtlasOf(const iResource* texture)
{
    const auto* report = dynamic_cast<const iTextureReport*>(texture);
    iResource* atlas = report ? report->getAtlasResource() : nullptr;
    const auto* atlasReport = dynamic_cast<const iAtlasReport*>(atlas);
    return atlasReport && atlasReport->hasDocument() ? atlas : nullptr;
}

} // namespace

// Writes one Tag element for each entry of the path table, in the form that logToResources reads
// back: the path and the numeric resource type. The whole text is built in memory and written by a
// single call.
void cResourceManager::resourcesToLog(const String& _path)
{
    ENGINE_TRY
        if (!cFileManager::exists())
            throw "Files can't be written before the file manager exists.";
        WString text = narrowToWide("<?xml version=\"1.0\" encoding=\"UTF-16\"?>");
        text += L"\n<ResourceLog>\n";
        for (const auto& entry : pathTable) {
            const Int type = entry.second->getType();
            // Atlases are left out because logToResources has no case for them; a texture asks for
            // its own atlas when it loads.
            if (type == RESOURCE_ATLAS)
                continue;
            // The path is escaped before it goes between the quotes, since a quote or an ampersand
            // in it would break the attribute.
            text += L"<Tag Path=\"" + escapeXml(narrowToWide(entry.first)) + L"\" Type=\""
                  + toWString(type) + L"\" />\n";
        }
        text += L"</ResourceLog>";
        const String bytes = toUtf16Units(text);
        cFileManager::getInstance()->writeWholeFile(_path, bytes.data(),
                                                    static_cast<ULong>(bytes.size()));
    ENGINE_CATCH("void cResourceManager::resourcesToLog(const String& _path)")
}

// Requests the logged resources again, for entries first up to but not including last, so a caller
// can split a long log: 0 to 10, then 10 to 20. References are released straight after the
// request, so this method itself holds none.
void cResourceManager::logToResources(iXML* node, UInt first, UInt last)
{
    ENGINE_TRY
        if (!node)
            return;
        for (UInt i = first; i < last; ++i) {
            iXML* entry = nullptr;
            // An index that yields no entry is passed over and does not end the loop.
            if (!node->get(i, entry) || !entry)
                continue;
            const String path = wideToNarrow((*entry)[L"Path"]);
            // An entry without a readable type stays -1 and is skipped.
            Int type = -1;
            fromString((*entry)[L"Type"], type);
            switch (type) {
            case RESOURCE_TEXTURE:
                getTexture(path)->release();
                break;
            case RESOURCE_XML:
                // The XML case asks for validity and drops the answer; unlike the other cases it
                // makes no release call.
                getXML(path)->isValid();
                break;
            case RESOURCE_FONT:
                getFont(path)->release();
                break;
            case RESOURCE_SHADER:
                getShader(path)->release();
                break;
            case RESOURCE_SOUND:
                getSound(path)->release();
                break;
            case RESOURCE_MESH:
                getMesh(path)->release();
                break;
            case RESOURCE_ANIMATION:
                getAnimation(path)->release();
                break;
            // Atlases, RESOURCE_OTHER and unknown codes also end here and load nothing.
            default:
                break;
            }
        }
    ENGINE_CATCH("void cResourceManager::logToResources(const String& _path)")
}

// Gathers the counts and atlas rows in one pass over the path table, then writes them to the file,
// or to the system log when the file is null.
void cResourceManager::statistics(iFile* file)
{
    ENGINE_TRY
        std::vector<sAtlasLine> atlases;
        // One atlas can turn up through its own table entry and through many textures. The search
        // keeps a single row for it, or its memory would be added to the total several times.
        const auto collect = [&atlases](iResource* atlas) {
            for (const sAtlasLine& line : atlases)
                if (line.atlas == atlas)
                    return;
            atlases.push_back(describeAtlas(atlas));
        };
        Int textures = 0, meshes = 0, fonts = 0, sounds = 0, documents = 0;
        for (const auto& entry : pathTable) {
            iResource* resource = entry.second;
            switch (resource->getType()) {
            case RESOURCE_ATLAS:
                collect(resource);
                break;
            case RESOURCE_TEXTURE:
                ++textures;
                // Brings in an atlas through its texture, but only one that has a document. An
                // atlas without one is listed only if the path table holds it directly.
                if (iResource* atlas = describedAtlasOf(resource))
                    collect(atlas);
                break;
            case RESOURCE_MESH:
                ++meshes;
                break;
            case RESOURCE_FONT:
                ++fonts;
                break;
            case RESOURCE_SOUND:
                ++sounds;
                break;
            case RESOURCE_XML:
                ++documents;
                break;
            default:
                break;
            }
        }
        // Largest texture area first: 1024x1024 (1048576) goes before 2048x256 (524288). Equal
        // areas keep the order in which they were found.
        std::stable_sort(atlases.begin(), atlases.end(),
                         [](const sAtlasLine& a, const sAtlasLine& b) {
                             return a.textureWidth * a.textureHeight
                                  > b.textureWidth * b.textureHeight;
                         });

        // The line end is added only for the file; the system log gets the bare message.
        const auto write = [file](const WString& message, const wchar_t* end) {
            if (file) {
                const WString text = message + end;
                writeWStringAsRaw(file, text.data(), static_cast<ULong>(text.size()));
            } else {
                sysLog(wideToNarrow(message));
            }
        };
        write(L"=============== ATLAS LIST", L"\r\n");
        ULongLong memory = 0;
        for (const sAtlasLine& line : atlases) {
            WString message = L" " + std::to_wstring(line.textureWidth) + L"x"
                            + std::to_wstring(line.textureHeight);
            // Keeps the names in one column at tab stops of eight: " 64x64" has 6 characters and
            // needs two tabs, " 512x512" has 8 and needs one.
            if (message.size() <= 7)
                message += L"\t";
            message += L"\t" + narrowToWide(line.atlas->getName()) + L" ("
                     + std::to_wstring(line.memory / 1024) + L" KiB)";
            write(message, L"\r\n");
            // Sums exact bytes, so the total, printed in bytes, does not gather the rounding of
            // the KiB figures above.
            memory += line.memory;
        }
        write(L"Atlas count = " + std::to_wstring(atlases.size()) + L", memory = "
                  + std::to_wstring(memory),
              L"\r\n\r\n");
        write(L"Texture count = " + toWString(textures), L"\r\n\r\n");
        write(L"Mesh count = " + toWString(meshes)
                  + L", vertex_count=0, anim_vertex_count=0, bone_count=0",
              L"\r\n\r\n");
        write(L"Font count = " + toWString(fonts) + L"\r\nSound count = " + toWString(sounds)
                  + L"\r\nXml count = " + toWString(documents) + L"\r\nDone.",
              L"");
    ENGINE_CATCH("void cResourceManager::statistics(iFile* file)")
}

} // namespace Engine
