/*
 * Loads, copies, compares and lets go of the resources a control shows, counting references by
 * hand. Loading from XML and setting a picture by name both go through fillPictures, which asks
 * findTexture for one picture or a numbered series and puts the reference it gets straight into
 * the list. Resources handed in by a caller or copied from another state get an addRef instead.
 * Storing a pointer by any path must therefore bring exactly one reference with it, because
 * exactly one is released later.
 */
#include "engine/Ui/cState.h"

#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTexture.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>

namespace Engine {

namespace {

// The longest run of a picture animation a document may ask for, in seconds.
constexpr Float kLongestAnimation = 10.0f;

// Takes the pointer by reference so that the slot ends up null and a second call on it does
// nothing.
void release(iResource*& _resource)
{
    if (_resource)
        _resource->release();
    _resource = nullptr;
}

// The texture manager fails for an image that does not exist, while a missing
// picture only means "no picture" here: ask the file manager first. An atlas
// frame ("atlas:frame") exists when its atlas file does.
Bool pictureFileExists(const String& _name)
{
    // Without a file manager there is nobody to ask, so the name counts as present and the lookup
    // goes on to the resource manager.
    cFileManager* files = cFileManager::getInstance();
    if (!files)
        return true;
    // For "ui.png:ok" the last colon is at 6, so "ui.png" is checked; a name without a colon is
    // checked whole.
    const size_t colon = _name.rfind(':');
    return files->isExist(colon == String::npos ? _name : _name.substr(0, colon));
}

// The texture of that name with the caller's reference, or null when there is
// no such image or atlas frame.
iResource* findTexture(const String& _name)
{
    cResourceManager* resources = cResourceManager::getInstance();
    if (!resources || !pictureFileExists(_name))
        return nullptr;
    iResource* resource = resources->getTexture(_name);
    if (!resource)
        return nullptr;
    const cTexture* texture = dynamic_cast<const cTexture*>(resource);
    if (texture && texture->atlas && texture->frameFound)
        return resource;
    // A resource that is no cTexture, has no atlas or whose frame was not found counts as no
    // picture. The reference getTexture gave has to go back here, since the caller sees only null.
    resource->release();
    return nullptr;
}

} // namespace

cState::cState(const cState& _other)
{
    copyParameters(_other);
    for (iResource* picture : _other.pictures)
        pictures.push_back(picture->addRef());
    mesh = _other.mesh ? _other.mesh->addRef() : nullptr;
    animation = _other.animation ? _other.animation->addRef() : nullptr;
}

cState& cState::operator=(const cState& _other)
{
    // Without this check the swap below would empty _other.pictures too, and the state would lose
    // its pictures.
    if (this == &_other)
        return *this;
    PICTURES old;
    old.swap(pictures);
    for (iResource* picture : _other.pictures)
        pictures.push_back(picture->addRef());
    for (iResource* picture : old)
        picture->release();
    // Both setters are virtual, so an override hears of the assignment: setMesh every time,
    // setAnimation only when the animation differs.
    setMesh(_other.mesh);
    if (_other.animation != animation)
        setAnimation(_other.animation);
    copyParameters(_other);
    return *this;
}

cState::~cState() noexcept(false)
{
    clearPictures();
    release(animation);
    release(mesh);
}

// Covers the plain values only. A new parameter has to be added here and in operator!=, or copies
// lose it and comparisons miss it.
void cState::copyParameters(const cState& _other)
{
    animColumns = _other.animColumns;
    animRows = _other.animRows;
    framesCount = _other.framesCount;
    animLength = _other.animLength;
    animLoop = _other.animLoop;
    playAnimation = _other.playAnimation;
    framesOffset = _other.framesOffset;
    animInverse = _other.animInverse;
}

// Resources compare by address and pictures also by order, so the same frames in another order
// count as different.
Bool cState::operator!=(const cState& _other) const
{
    return animation != _other.animation || mesh != _other.mesh || animColumns != _other.animColumns
        || animRows != _other.animRows || framesCount != _other.framesCount || animLength != _other.animLength
        || animLoop != _other.animLoop || playAnimation != _other.playAnimation
        || framesOffset != _other.framesOffset || animInverse != _other.animInverse
        || pictures != _other.pictures;
}

iResource* cState::getPicture() { return getPicture(0); }

iResource* cState::getPicture(UInt _index)
{
    if (pictures.empty())
        return nullptr;
    return _index < pictures.size() ? pictures[_index] : pictures.front();
}

void cState::replace(iResource*& _slot, iResource* _resource)
{
    iResource* old = _slot;
    _slot = _resource ? _resource->addRef() : nullptr;
    if (old)
        old->release();
}

void cState::setMesh(iResource* _resource) { replace(mesh, _resource); }
void cState::setAnimation(iResource* _resource) { replace(animation, _resource); }

void cState::clearPictures()
{
    for (iResource* picture : pictures)
        picture->release();
    pictures.clear();
}

void cState::setPicture(iResource* _resource)
{
    // The resource may be a picture already held, whose last reference clearPictures would drop,
    // so it gets its new one first. The list then takes that reference over.
    if (_resource)
        _resource->addRef();
    clearPictures();
    if (_resource)
        pictures.push_back(_resource);
}

void cState::setPicture(const String& _name)
{
    ENGINE_TRY
        clearPictures();
        fillPictures(_name);
    ENGINE_CATCH("void cState::setPicture(const String& _name)")
}

// Appends without clearing, so both callers empty the list first. When "fire.png" gives no picture
// it tries "fire#0.png", "fire#1.png" and so on; if "fire#0.png" is missing the list stays empty.
void cState::fillPictures(const String& _name)
{
    if (_name.empty())
        return;
    if (iResource* single = findTexture(_name)) {
        pictures.push_back(single);
        return;
    }
    const size_t dot = _name.rfind('.');
    if (dot == String::npos)
        return;
    const String base = _name.substr(0, dot) + "#";
    const String extension = _name.substr(dot);
    for (Int n = 0;; ++n) {
        iResource* frame = findTexture(base + toString(n) + extension);
        if (!frame)
            break;
        pictures.push_back(frame);
    }
}

void cState::loadXML(iXML* _xml_doc)
{
    ENGINE_TRY
        clearPictures();
        const String picture = wideToNarrow((*_xml_doc)[L"Picture"]);
        const String meshName = wideToNarrow((*_xml_doc)[L"Mesh"]);
        const String animationName = wideToNarrow((*_xml_doc)[L"Animation"]);

        // Each new resource comes with the manager's reference for us.
        cResourceManager* resources = cResourceManager::getInstance();
        // Stored directly, because setMesh would add a second reference that nothing gives back.
        // The old mesh goes only after the new one is fetched, so a mesh named again is not
        // dropped in between.
        iResource* old = mesh;
        mesh = meshName.empty() || !resources ? nullptr : resources->getMesh(meshName);
        if (old)
            old->release();
        old = animation;
        animation = animationName.empty() || !resources ? nullptr : resources->getAnimation(animationName);
        if (old)
            old->release();

        fromString((*_xml_doc)[L"anim_length"], animLength);
        fromString((*_xml_doc)[L"PlayAnimation"], playAnimation);
        fromString((*_xml_doc)[L"frames_count"], framesCount);
        fromString((*_xml_doc)[L"frames_offset"], framesOffset);
        fromString((*_xml_doc)[L"anim_loop"], animLoop);
        fromString((*_xml_doc)[L"anim_inverce"], animInverse);
        fromString((*_xml_doc)[L"anim_columns"], animColumns);
        fromString((*_xml_doc)[L"anim_rows"], animRows);
        // Zero counts would divide the grid by nothing and make frame -1; a length
        // that is not positive would divide the animation position by it, and one
        // of years would keep whoever waits for its end waiting.
        animColumns = std::max(animColumns, 1u);
        animRows = std::max(animRows, 1u);
        // A 4 by 2 grid with a count of 20 gets 8 frames, and a count of 0 gets 1. The product is
        // taken as ULongLong so that large counts do not wrap. The setters in the header apply
        // none of these limits.
        framesCount = UInt(std::min<ULongLong>(std::max(framesCount, 1u), ULongLong(animColumns) * animRows));
        // Written as a negated range so that a NaN, which fails both comparisons, is caught as
        // well. Lengths of 0 or 10.5 become 1 second with the animation off, while exactly 10 is
        // kept.
        if (!(animLength > 0.0f && animLength <= kLongestAnimation)) {
            animLength = 1.0f;
            playAnimation = false;
        }

        fillPictures(picture);
    ENGINE_CATCH("void cState::loadXML(iXML * _xml_doc)")
}

} // namespace Engine
