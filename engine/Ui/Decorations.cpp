/*
 * Turns the decoration elements of a layout node into views under a given parent. Each element
 * kind is walked in turn, and every child found is created and then loads itself from its own
 * node. Only backgrounds need a decision first, made from their attributes before the object
 * exists.
 */
#include "engine/Ui/Decorations.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cBorder.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cTextLine.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

namespace Engine {
namespace UI {

namespace {

// Whether a background child is drawn as a nine-slice border.
Bool isSlicedBackground(iXML* _xml_doc)
{
    const iXML& xml = *_xml_doc;
    UInt columns = 0;
    UInt rows = 0;
    Vector2 topLeft;
    Vector2 bottomRight;
    parseUInt(xml[L"anim_columns"], columns);
    parseUInt(xml[L"anim_rows"], rows);
    fromString(xml[L"sliceTopLeft"], topLeft);
    fromString(xml[L"sliceBottomRight"], bottomRight);
    // A grid of 4 by 1 makes a plain picture even with slices set, while 4 by 0 is no grid and
    // leaves the choice to the slices.
    if (columns != 0 && rows != 0)
        return false;
    // The cast drops fractions, so a slice of 0.9 counts as 0.
    return Int(topLeft.x) != 0 || Int(topLeft.y) != 0 || Int(bottomRight.x) != 0 || Int(bottomRight.y) != 0;
}

} // namespace

void buildDecorations(iXML* _xml_doc, cView* _parent)
{
    ENGINE_TRY
        forEachChildOf(_xml_doc, "Background", [_parent](iXML* _child) {
            cPicture* picture = isSlicedBackground(_child) ? new cBorder(_parent) : new cPicture(_parent);
            picture->loadXML(_child);
        });
        forEachChildOf(_xml_doc, "BackText", [_parent](iXML* _child) { (new cTextLine(_parent))->loadXML(_child); });
        forEachChildOf(_xml_doc, "BackMultitext",
                       [_parent](iXML* _child) { (new cMultilineText(_parent))->loadXML(_child); });
        forEachChildOf(_xml_doc, "BackPyro", [_parent](iXML* _child) {
            cPyroEffect* effect = new cPyroEffect(_parent, "");
            effect->loadXML(_child);
            // Started after loading and right here, because the pointer is not kept beyond this
            // callback.
            effect->start(false, 0.0f, nullptr, nullptr);
        });
    ENGINE_CATCH("void UI::buildDecorations(iXML* _xml_doc, cView* _parent)")
}

} // namespace UI
} // namespace Engine
