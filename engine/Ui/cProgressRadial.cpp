/*
 * Draws a fraction of a full turn as a textured fan and keeps up to four optional pictures on its
 * two straight edges. loadXML reads the settings and creates the pictures as children of the
 * control. makeElement then limits value and sides, turns them into a start and an end angle,
 * moves the pictures through placeEdge and writes the vertices. Since the limits are applied only
 * there, a getter can return an out-of-range number until the next makeElement.
 */
#include "engine/Ui/cProgressRadial.h"

#include "engine/Ui/FrameRect.h"
#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cPicture.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/MathUtils.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <cmath>

namespace Engine {

namespace {

const Float kHalfPi = kTwoPi / 4.0f;
const UInt kTriangleFan = 6;
// A vertex a side: a segment a degree is round at any size on the screen, and
// a count from a damaged document must not fill the memory.
const UInt kMostSides = 360;

// A picture of the node's element of that tag, else the piece kept so far.
cPicture* loadPiece(iXML* _xml_doc, const char* _tag, cControl* _parent, cPicture* _current)
{
    // Without such an element the earlier picture stays, so a second load does not drop a piece
    // that the new document leaves out.
    cPicture* piece = UI::newFromChild<cPicture>(_xml_doc, _tag, _parent);
    return piece ? piece : _current;
}

} // namespace

cProgressRadial::cProgressRadial(cView* _parent) : cControl(_parent)
{
    setElementRender(true);
    setPrimitiveType(kTriangleFan);
}

cProgressRadial::~cProgressRadial() noexcept(false) {}

const Float& cProgressRadial::getValue() const { return value; }
void cProgressRadial::setValue(const Float& _value) { setChanging(value, _value); }
const Bool& cProgressRadial::getClockwise() const { return clockwise; }
void cProgressRadial::setClockwise(const Bool& _value) { setChanging(clockwise, _value); }
const Bool& cProgressRadial::getIncrease() const { return increase; }
void cProgressRadial::setIncrease(const Bool& _value) { setChanging(increase, _value); }
const UInt& cProgressRadial::getSides() const { return sides; }
void cProgressRadial::setSides(const UInt& _value) { setChanging(sides, _value); }

void cProgressRadial::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cControl::loadXML(xml_doc);
        fromString((*xml_doc)[L"angle_offset"], angleOffset);
        fromString((*xml_doc)[L"clockwise"], clockwise);
        fromString((*xml_doc)[L"increase"], increase);
        // Counts from 0 to 2 are accepted here because makeElement raises them to 3.
        DocumentNumbers::readWithin(xml_doc, L"sides", sides, 0u, kMostSides, "ProgressRadial");
        shadowBegin = loadPiece(xml_doc, "ShadowBegin", this, shadowBegin);
        shadowEnd = loadPiece(xml_doc, "ShadowEnd", this, shadowEnd);
        cornerBegin = loadPiece(xml_doc, "CornerBegin", this, cornerBegin);
        cornerEnd = loadPiece(xml_doc, "CornerEnd", this, cornerEnd);
    ENGINE_CATCH("void cProgressRadial::loadXML(iXML* xml_doc)")
}

void cProgressRadial::setDeep(const Float& v)
{
    ENGINE_TRY
        cControl::setDeep(v);
        for (cPicture* shadow : {shadowBegin, shadowEnd})
            if (shadow)
                shadow->setDeep(v - 1.0f);
        for (cPicture* corner : {cornerBegin, cornerEnd})
            if (corner)
                corner->setDeep(v + 1.0f);
    ENGINE_CATCH("void cProgressRadial::setDeep( const Float& v )")
}

void cProgressRadial::placeEdge(cPicture* _shadow, cPicture* _corner, Float _angle)
{
    // Cosine and sine start at three o'clock, the dial at twelve. Angle 0 becomes a quarter turn
    // back, where the cosine is 0 and the sine -1, which is up on the screen.
    const Float t = _angle - kHalfPi;
    // The radius is size.x / 2, so a dial 100 wide has its pieces 25 from the centre.
    const Vector2 at = position + Vector2(std::cos(t), std::sin(t)) * (size.x / 4.0f);
    for (cPicture* piece : {_shadow, _corner}) {
        if (!piece)
            continue;
        // The sign flips and radians become degrees: an edge at twelve o'clock gives 90, one at
        // three o'clock gives 0.
        piece->setAngle(-t * kRadToDeg);
        piece->setPosition(at);
    }
}

void cProgressRadial::makeElement(iGraphics::sElement& _element, UInt, Float)
{
    ENGINE_TRY
        if (sides < 3)
            sides = 3;
        // The member itself is overwritten. A NaN ends up as 0, because fmax returns its other
        // argument.
        value = std::fmin(1.0f, std::fmax(0.0f, value));
        const Float drawn = increase ? value : 1.0f - value;
        _element.vertices.clear();

        const Float step = kTwoPi / Float(sides);
        const Float radius = size.x / 2.0f;
        const Float offset = angleOffset * kDegToRad;
        const Float sweep = kTwoPi * drawn;
        // One edge stays at the offset and the other moves, and start never exceeds end, which the
        // loop below relies on. With offset 0 and a quarter drawn, clockwise runs from 0 to 90
        // degrees, otherwise from -90 to 0.
        const Float start = clockwise ? offset : offset - sweep;
        const Float end = clockwise ? offset + sweep : offset;

        placeEdge(shadowBegin, cornerBegin, start);
        placeEdge(shadowEnd, cornerEnd, end);

        const UI::sFrameRect rect = UI::frameRect(*this);
        const Float du = rect.uRight - rect.uLeft;
        const Float dv = rect.vBottom - rect.vTop;
        iGraphics::sVertex centre;
        centre.x = position.x;
        centre.y = position.y;
        centre.u = rect.uLeft + du / 2.0f;
        centre.v = rect.vTop + dv / 2.0f;
        _element.vertices.push_back(centre);

        for (Float theta = start;;) {
            const Float t = theta - kHalfPi;
            iGraphics::sVertex rim;
            rim.x = position.x + radius * std::cos(t);
            rim.y = position.y + radius * std::sin(t);
            // The texture stays fixed and the sector uncovers it: cosine -1 maps to uLeft and 1 to
            // uRight.
            rim.u = rect.uLeft + (std::cos(t) + 1.0f) / 2.0f * du;
            rim.v = rect.vTop + (std::sin(t) + 1.0f) / 2.0f * dv;
            _element.vertices.push_back(rim);
            // The test follows the push, so an empty sweep leaves one rim vertex and no triangle.
            // The tolerance stops rounding in the summed steps from adding a sliver at the end.
            if (end - 0.001f <= theta)
                break;
            theta += step;
            // The last step is shortened to land on the edge: 16 sides step by 22.5 degrees, so a
            // sweep of 50 has rim vertices at 0, 22.5, 45 and 50.
            if (theta > end)
                theta = end;
        }
    ENGINE_CATCH("void cProgressRadial::makeElement( iGraphics::sElement& _element, UInt _frame, Float _alpha )")
}

} // namespace Engine
