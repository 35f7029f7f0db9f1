#pragma once
// What a control shows: its pictures (one texture or atlas frame, or a numbered
// series of them used as animation frames), an optional mesh with an optional
// skeletal animation, and the parameters of the frame animation.
//
// Every resource held carries one reference of the state's own, taken when it
// is stored and given back when it is replaced or the state goes.

#include "engine/util/Types.h"

#include <vector>

namespace Engine {

class iResource;
class iXML;

class cState {
public:
    using PICTURES = std::vector<iResource*>;

    cState() = default;
    cState(const cState& _other);
    cState& operator=(const cState& _other);
    // May throw like every view destructor it stands beside in a control.
    virtual ~cState() noexcept(false);

    virtual void loadXML(iXML* _xml_doc);
    // The picture of frame 0.
    virtual iResource* getPicture();
    // The first picture when the index is out of range; null without pictures.
    virtual iResource* getPicture(UInt _index);
    virtual void setMesh(iResource* _resource);
    virtual void setAnimation(iResource* _resource);

    // False exactly when both show the same resources with the same parameters.
    Bool operator!=(const cState& _other) const;

    void clearPictures();
    // A single picture of that name wins; else the series "base#0.ext", "base#1.ext", …
    // up to its first gap; else no picture.
    void setPicture(const String& _name);
    // The resource becomes the only picture (null leaves none).
    void setPicture(iResource* _resource);

    const PICTURES& getPictures() const { return pictures; }
    iResource* getMesh() const { return mesh; }
    iResource* getAnimation() const { return animation; }

    Float getAnimLength() const { return animLength; }
    void setAnimLength(Float _length) { animLength = _length; }
    UInt getFramesCount() const { return framesCount; }
    void setFramesCount(UInt _count) { framesCount = _count; }
    UInt getFramesOffset() const { return framesOffset; }
    void setFramesOffset(UInt _offset) { framesOffset = _offset; }
    UInt getAnimColumns() const { return animColumns; }
    void setAnimColumns(UInt _columns) { animColumns = _columns; }
    UInt getAnimRows() const { return animRows; }
    void setAnimRows(UInt _rows) { animRows = _rows; }
    Bool getPlayAnimation() const { return playAnimation; }
    void setPlayAnimation(Bool _play) { playAnimation = _play; }
    Bool getAnimInverse() const { return animInverse; }
    void setAnimInverse(Bool _inverse) { animInverse = _inverse; }
    Bool getAnimLoop() const { return animLoop; }
    void setAnimLoop(Bool _loop) { animLoop = _loop; }

protected:
    // Keeps the new resource with a reference of its own before giving back the
    // old one, so storing the resource already held never frees it.
    static void replace(iResource*& _slot, iResource* _resource);

    Float animLength = 1.0f;
    UInt framesCount = 1;
    UInt framesOffset = 0;
    UInt animColumns = 1;
    UInt animRows = 1;
    Bool playAnimation = false;
    Bool animInverse = false;
    Bool animLoop = true;
    iResource* animation = nullptr;
    iResource* mesh = nullptr;
    PICTURES pictures;

private:
    void fillPictures(const String& _name);
    void copyParameters(const cState& _other);
};

} // namespace Engine
