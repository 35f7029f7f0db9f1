#pragma once
// The picture of a piece's prize. It keeps one group of frames per look of its
// piece (0 vertical strip, 1 horizontal strip, 2 face) and shows the frame its
// piece passes on, so it rides on the rolling piece. The base prize does
// nothing when its piece is destroyed; the prize kinds react.

#include "Common/cAnimatedObject.h"
#include "Effects/cFramedEffect.h"
#include "Game/Board/Items/cStoredState.h"

#include "engine/Ui/cPicture.h"
#include "engine/Ui/cScavenger.h"

class cResizeSinusTask;

class cPrize : public cFramedEffect<Engine::cPicture>, public cAnimatedObject {
public:
    using cFramedPicture = cFramedEffect<Engine::cPicture>;

    explicit cPrize(Engine::cView* _parent);
    // The looks, the offset and a leap of its own; no running animation.
    cPrize(const cPrize& _prize);
    ~cPrize() noexcept(false) override;

    void process() override;
    // The frame groups and picture keys, "Offset", the looks "Horizontal",
    // "Vertical" and "Face", and the "ItemLeap" pulse.
    void loadXML(Engine::iXML* xml_doc) override;
    void setAnimFrame(Engine::UInt _frame) override;

    virtual const Engine::Vector2& getOffset() const;
    virtual void setOffset(const Engine::Vector2& _value);
    virtual void makeFace();
    virtual void makeVertical();
    virtual void makeHorizontal();
    // A new prize of the same class, under the same parent as this one.
    virtual cPrize* clone();
    // The reaction to the destruction of the piece.
    virtual void destroy();
    // Deleted after the frame.
    virtual void discard();
    // Inside a prize, `discard` of another view (a flying effect) still means its deferred deletion.
    template <class T>
    static void discard(T* _view, const char* _file = __builtin_FILE(), int _line = __builtin_LINE())
    {
        Engine::discard(_view, _file, _line);
    }
    // One pulse; none while one runs or without a pulse in the file.
    virtual void leap();
    // Takes the look's pictures and size, every time.
    virtual void setState(const cStoredState& _state);

    cResizeSinusTask* getLeapTask() const { return leapTask; }
    const cStoredState& getHorizontalFace() const { return horizontalFace; }
    const cStoredState& getVerticalFace() const { return verticalFace; }
    const cStoredState& getFaceState() const { return faceState; }

private:
    // A look the file did not give leaves the prize's own picture as it is.
    void takeLook(const cStoredState& _look, Engine::Bool _given, Engine::UInt _group);

    cResizeSinusTask* leapTask = nullptr;
    Engine::Vector2 offset;
    cStoredState horizontalFace;
    cStoredState verticalFace;
    cStoredState faceState;
    Engine::Bool hasHorizontal = false;
    Engine::Bool hasVertical = false;
    Engine::Bool hasFace = false;
};
