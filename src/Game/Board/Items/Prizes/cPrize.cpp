/*
 * Keeps the picture of a prize in step with the piece that carries it. loadXML() reads up to three
 * looks and an optional pulse; the make methods then switch to one of the looks through
 * takeLook(), and setAnimFrame() passes the piece's frame on. The pulse read from the file is a
 * template owned by the prize, and leap() runs a copy of it.
 */
#include "Game/Board/Items/Prizes/cPrize.h"

#include "Common/cResizeSinusTask.h"

#include "engine/Ui/cScavenger.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

namespace {
// The values go to setGroup() as frame group numbers, so their order must match the order of the
// groups in the prize's document.
enum eLook : UInt { LOOK_VERTICAL = 0, LOOK_HORIZONTAL = 1, LOOK_FACE = 2 };
// Drawn only where the board's mask lets it through.
constexpr UInt kMaskTest = 8;
} // namespace

cPrize::cPrize(cView* _parent) : cFramedPicture(_parent) {}

cPrize::cPrize(const cPrize& _prize)
    : cFramedPicture(_prize),
      cAnimatedObject(),
      offset(_prize.offset),
      horizontalFace(_prize.horizontalFace),
      verticalFace(_prize.verticalFace),
      faceState(_prize.faceState),
      hasHorizontal(_prize.hasHorizontal),
      hasVertical(_prize.hasVertical),
      hasFace(_prize.hasFace)
{
    ENGINE_TRY
        if (_prize.leapTask) {
            leapTask = new cResizeSinusTask(*_prize.leapTask);
            // Aimed at this prize, so that its pulse does not resize the one it was copied from.
            leapTask->setTarget(this);
        }
    ENGINE_CATCH("cPrize::cPrize( const cPrize& _prize )")
}

cPrize::~cPrize() noexcept(false) { delete leapTask; }

void cPrize::process()
{
    ENGINE_TRY
        cFramedPicture::process();
        cAnimatedObject::process();
    ENGINE_CATCH("void cPrize::process()")
}

void cPrize::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cFramedPicture::loadXML(xml_doc);
        fromString((*xml_doc)[L"Offset"], offset);
        iXML* node = nullptr;
        // The assignment inside the condition is intended: it records whether the file gave this
        // look, which takeLook() is told later.
        if ((hasHorizontal = xml_doc->get("Horizontal", node)))
            horizontalFace.loadXML(node);
        if ((hasVertical = xml_doc->get("Vertical", node)))
            verticalFace.loadXML(node);
        if ((hasFace = xml_doc->get("Face", node)))
            faceState.loadXML(node);
        if (xml_doc->get("ItemLeap", node)) {
            // A second load replaces the earlier pulse; a document without "ItemLeap" keeps it.
            delete leapTask;
            leapTask = new cResizeSinusTask(this);
            leapTask->loadXML(node);
        }
        addRenderType(kMaskTest);
    ENGINE_CATCH("void cPrize::loadXML( iXML* xml_doc )")
}

void cPrize::setAnimFrame(UInt _frame)
{
    ENGINE_TRY
        cFramedPicture::setAnimFrame(_frame);
        setEffectFrame(_frame);
    ENGINE_CATCH("void cPrize::setAnimFrame( const UInt& _frame )")
}

const Vector2& cPrize::getOffset() const { return offset; }
void cPrize::setOffset(const Vector2& _value) { offset = _value; }

// Without a given look the state and size stay, but the group still changes, so the prize shows
// the frames of the right look.
void cPrize::takeLook(const cStoredState& _look, Bool _given, UInt _group)
{
    if (_given)
        setState(_look);
    setGroup(_group);
    setChanged();
}

void cPrize::makeFace()
{
    ENGINE_TRY
        takeLook(faceState, hasFace, LOOK_FACE);
    ENGINE_CATCH("void cPrize::makeFace()")
}

void cPrize::makeVertical()
{
    ENGINE_TRY
        takeLook(verticalFace, hasVertical, LOOK_VERTICAL);
    ENGINE_CATCH("void cPrize::makeVertical()")
}

void cPrize::makeHorizontal()
{
    ENGINE_TRY
        takeLook(horizontalFace, hasHorizontal, LOOK_HORIZONTAL);
    ENGINE_CATCH("void cPrize::makeHorizontal()")
}

void cPrize::setState(const cStoredState& _state)
{
    // Assigning through the cState reference overwrites just that base part of the prize; its
    // offset, looks and pulse stay. The size is kept beside the state in cStoredState and is set
    // separately.
    ENGINE_TRY
        cState& own = *this;
        own = _state.state;
        setSize(_state.size);
    ENGINE_CATCH("void cPrize::setState( const cStoredState& _state )")
}

cPrize* cPrize::clone()
{
    ENGINE_TRY
        return new cPrize(*this);
    ENGINE_CATCH("cPrize* cPrize::clone()")
}

void cPrize::destroy() {}

void cPrize::discard()
{
    ENGINE_TRY
        Engine::discard(this);
    ENGINE_CATCH("void cPrize::discard()")
}

void cPrize::leap()
{
    ENGINE_TRY
        if (!leapTask || isAnimated())
            return;
        // The animation gets a copy, so the template is still there for the next leap.
        cResizeSinusTask* pulse = new cResizeSinusTask(*leapTask);
        pulse->setTarget(this);
        startAnimation(pulse);
    ENGINE_CATCH("void cPrize::leap()")
}
