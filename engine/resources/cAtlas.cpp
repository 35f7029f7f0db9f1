/*
 * Loads one image as a device texture and keeps the frames that an atlas document cuts out of it.
 * The resource name decides the path: a name ending in ".atlas" goes through its document to find
 * the image, any other name is the image itself. Loading then fills the sizes, the texture scales,
 * the alpha data and the count of texture memory. preUpdate gives the texture up and update loads
 * it again under the same name, so whatever load adds to the memory count must be taken off once,
 * by preUpdate or the destructor.
 */
#include "engine/resources/cAtlas.h"

#include "engine/files/ReadWholeFile.h"
#include "engine/files/UserCopyFallback.h"
#include "engine/files/cFileManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/iDeviceResources.h"
#include "engine/resources/cResourceManager.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <memory>
#include <vector>

namespace Engine {

namespace {

// Name suffixes: the first is cut off a name to leave the image path, the second is appended to
// ask the resource manager for the atlas document.
const String kNullAtlas = ">null_atlas";
const String kXmlAtlas = ">xml_atlas";

cGraphics* graphics()
{
    // Null when no graphics object exists or it is of another class, so callers test it before
    // counting memory.
    return iGraphics::exists() ? dynamic_cast<cGraphics*>(iGraphics::getInstance()) : nullptr;
}

// The frame from a child's "rect", "source_size" and "source_offset"; the
// rectangle's right and bottom name the last column and row of the frame.
sAtlasFrame frameOf(iXML& _node)
{
    cRect rect;
    Vector2 sourceSize(0.0f, 0.0f);
    Vector2 sourceOffset(0.0f, 0.0f);
    fromString(_node[L"rect"], rect);
    fromString(_node[L"source_size"], sourceSize);
    fromString(_node[L"source_offset"], sourceOffset);
    sAtlasFrame frame;
    frame.left = rect.left;
    frame.top = rect.top;
    frame.right = rect.right + 1.0f;
    frame.bottom = rect.bottom + 1.0f;
    frame.sourceWidth = sourceSize.x;
    frame.sourceHeight = sourceSize.y;
    frame.offsetX = sourceOffset.x;
    frame.offsetY = sourceOffset.y;
    // What is left of the source image beyond the frame. With left 10, right 19, source width 16
    // and offset 2, the frame is 10 wide and 16 - 2 - 9 - 1 = 4 columns remain.
    frame.padRight = sourceSize.x - sourceOffset.x - (rect.right - rect.left) - 1.0f;
    frame.padBottom = sourceSize.y - sourceOffset.y - (rect.bottom - rect.top) - 1.0f;
    return frame;
}

String pageIn(iXML& _document) { return wideToNarrow(_document[L"texture"]); }

} // namespace

cAtlas::cAtlas(const String& name) : cResource(name)
{
    ENGINE_TRY
        load(name);
    ENGINE_CATCH("cAtlas::cAtlas(const String& name )")
}

cAtlas::~cAtlas()
{
    ENGINE_TRY
        if (cGraphics* g = graphics())
            g->subtractTextureMemory(memorySize);
        memorySize = 0;
        if (texture)
            texture->release();
        texture = nullptr;
    ENGINE_CATCH("cAtlas::~cAtlas()")
}

void cAtlas::readDocument(const String& name)
{
    // Without a document there is no image to name.
    imagePath.clear();
    document = cResourceManager::getInstance()->getXML(name + kXmlAtlas);
    if (!document)
        return;
    imagePath = pageIn(*document);
    // Children are numbered from 0, and the first index without one ends the list.
    for (UInt i = 0;; ++i) {
        iXML* child = nullptr;
        if (!document->get(i, child) || !child)
            break;
        const sAtlasFrame frame = frameOf(*child);
        // Ids are stored in lower case, as findFrame looks them up; of two equal ids the later one
        // wins.
        frames[toLowerAscii(wideToNarrow((*child)[L"id"]))] = frame;
    }
}

void cAtlas::load(const String& name)
{
    ENGINE_TRY
        const size_t dot = name.rfind('.');
        String path;
        // Only the text after the last dot counts, and the case must match.
        if (dot != String::npos && name.compare(dot + 1, String::npos, "atlas") == 0) {
            readDocument(name);
            path = imagePath;
        } else {
            const size_t marker = name.rfind(kNullAtlas);
            // "a.png>null_atlas" loads "a.png"; a name without the suffix is used whole.
            path = marker == String::npos ? name : name.substr(0, marker);
        }
        imagePath = path;

        if (!iDeviceResources::exists())
            throw "Textures can't be made before the renderer exists.";
        sImageInfo info;
        // A damaged picture in the user folder is set aside and the shipped one drawn.
        readUserCopyOrShipped(imagePath, [this, &info] {
            const std::vector<Byte> bytes = readWholeFile(imagePath);
            // No bytes would ask the renderer for a blank texture of no size.
            if (bytes.empty())
                throw String("Image file \"" + imagePath + "\" is empty.");
            iDeviceResources::getInstance()->getResource(bytes.data(), ULong(bytes.size()), texture, RLT_MANAGED,
                                                         &info, 0, 0);
        });
        // Four bytes per pixel of the decoded image, not of the texture: 256 × 128 counts as
        // 131072. The value is kept so that the same amount can be subtracted later.
        memorySize = info.width * info.height * 4;
        Platform::sSurfaceDesc desc;
        texture->getLevelDesc(0, desc);
        // The part of the texture that the image covers, as the texture may be larger: 300 pixels
        // in a 512 wide texture give about 0.586.
        uScale = Float(info.width) / Float(desc.width);
        vScale = Float(info.height) / Float(desc.height);
        imageWidth = info.width;
        imageHeight = info.height;
        textureWidth = desc.width;
        textureHeight = desc.height;
        // Needs the image and texture sizes set just above.
        readAlpha(desc.format);
        if (cGraphics* g = graphics())
            g->addTextureMemory(memorySize);
    ENGINE_CATCH("void cAtlas::load(const String& name)")
}

String cAtlas::pageOf(const String& _atlasPath)
{
    // Reads only the document, so the image's path can be learned without making a texture; empty
    // when there is no document.
    ENGINE_TRY
        iXML* document = cResourceManager::getInstance()->getXML(_atlasPath + kXmlAtlas);
        return document ? pageIn(*document) : String();
    ENGINE_CATCH("String cAtlas::pageOf(const String& _atlasPath)")
}

void cAtlas::preUpdate()
{
    ENGINE_TRY
        if (!texture)
            return;
        if (cGraphics* g = graphics())
            g->subtractTextureMemory(memorySize);
        // Zeroed with the subtraction, so a destructor that runs after preUpdate takes nothing off
        // a second time.
        memorySize = 0;
        texture->release();
        texture = nullptr;
        alpha.clear();
    ENGINE_CATCH("void cAtlas::preUpdate()")
}

void cAtlas::update()
{
    ENGINE_TRY
        // A texture still held would be lost and counted twice.
        if (texture)
            preUpdate();
        load(getName());
    ENGINE_CATCH("void cAtlas::update()")
}

void cAtlas::readAlpha(ULong _format)
{
    alpha.clear();
    if (_format == Platform::FMT_X8R8G8B8) {
        // This format has no alpha channel, so the pixels need not be read.
        alpha.buildOpaque(imageWidth, imageHeight);
        return;
    }
    // Other formats stay unknown: their quads are drawn as they are.
    if (_format != Platform::FMT_A8R8G8B8 || imageWidth > textureWidth || imageHeight > textureHeight)
        return;
    Platform::sLockedRect locked;
    if (texture->lockRect(0, locked, Platform::LOCK_READONLY) != Platform::DR_OK)
        return;
    // A pitch shorter than one image row would make the read run past the row's data. The pitch,
    // not the image width, steps from row to row.
    if (locked.bits && locked.pitch >= Int(imageWidth * 4))
        alpha.build(static_cast<const Byte*>(locked.bits), imageWidth, imageHeight, locked.pitch);
    texture->unlockRect(0);
}

Bool cAtlas::findFrame(const String& _name, sAtlasFrame& _frame) const
{
    // Without frames the name is ignored and one frame made from the image size answers for it.
    if (frames.empty()) {
        sAtlasFrame whole;
        whole.right = Float(imageWidth) - 1.0f;
        whole.bottom = Float(imageHeight) - 1.0f;
        whole.sourceWidth = Float(imageWidth);
        whole.sourceHeight = Float(imageHeight);
        _frame = whole;
        return true;
    }
    const auto found = frames.find(toLowerAscii(_name));
    // On a miss `_frame` is left as the caller passed it.
    if (found == frames.end())
        return false;
    _frame = found->second;
    return true;
}

} // namespace Engine
