/*
 * Turns one string into a stack of text line objects copied from one prototype line. A change of
 * text either rebuilds the rows at once or marks them stale until the next `process`. A rebuild
 * discards the old rows, settles break marks and translation, makes a row per piece, wraps the
 * pieces that are too wide, then aligns and turns the finished block. Wrapping measures by writing
 * candidate text into the real row and asking its width, so a measuring step changes what that row
 * holds.
 */
#include "engine/Ui/MultilineTextBox.h"

#include "engine/Ui/cScavenger.h"
#include "engine/Ui/cTextLine.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/MathUtils.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>

namespace Engine {

namespace {

// The text without the spaces and tabs at both ends; one made only of them stays as it is.
WString trimmed(const WString& _text)
{
    const size_t first = _text.find_first_not_of(L" \t");
    if (first == WString::npos)
        return _text;
    const size_t last = _text.find_last_not_of(L" \t");
    // For "  ab " first is 2 and last is 3, so two characters are taken from index 2.
    return _text.substr(first, last - first + 1);
}

// The colour as it packs into 8 bits per channel.
DXColor rounded(const DXColor& _color) { return DXColor(_color.toARGB()); }

} // namespace

cMultilineText::cMultilineText(cView* _parent) : cControl(_parent)
{
    ENGINE_TRY
        lineProto = new cTextLine(this);
        lineColor = rounded(lineProto->getColor());
    ENGINE_CATCH("cMultilineText::cMultilineText(cView* _parent)")
}

cMultilineText::cMultilineText(const cMultilineText& _prototype)
    : cControl(_prototype),
      interlinear(_prototype.interlinear),
      localized(_prototype.localized),
      verticalAlign(_prototype.verticalAlign),
      wrapText(_prototype.wrapText),
      wrapStyle(_prototype.wrapStyle)
{
    ENGINE_TRY
        lineProto = new cTextLine(*_prototype.lineProto);
        lineProto->setParent(this);
        lineColor = rounded(lineProto->getColor());
        // The rows themselves are not copied. The member text is still empty here, so a non-empty
        // text differs from it and the rows are built at once; an empty one returns early and
        // leaves `linesChanged` true for the next `process`.
        setText(_prototype.text, true);
    ENGINE_CATCH("cMultilineText::cMultilineText(const cMultilineText& _prototype)")
}

// The rows and the prototype are children and go with the view tree.
cMultilineText::~cMultilineText() noexcept(false) {}

const WString& cMultilineText::getText() const { return text; }

// The comparison is with the stored text, in which a rebuild has already replaced the break marks
// and, when localized, put the translation.
void cMultilineText::setText(const WString& _text, Bool _now)
{
    ENGINE_TRY
        if (_text == text)
            return;
        text = _text;
        if (_now)
            makeLines();
        else
            textChanged();
    ENGINE_CATCH("void cMultilineText::setText(const WString& _text, Bool _now)")
}

// The setters below only store their value. The rows take it up at the next rebuild, which
// `textChanged` or `makeLines` brings about; setting an equal text does not.
const Bool& cMultilineText::getLocalized() const { return localized; }
void cMultilineText::setLocalized(const Bool& _value) { localized = _value; }
const Bool& cMultilineText::getWrapText() const { return wrapText; }
void cMultilineText::setWrapText(const Bool& _value) { wrapText = _value; }
const UInt& cMultilineText::getWrapStyle() const { return wrapStyle; }
void cMultilineText::setWrapStyle(const UInt& _value) { wrapStyle = _value; }
const UInt& cMultilineText::getVerticalAlign() const { return verticalAlign; }
void cMultilineText::setVerticalAlign(const UInt& _value) { verticalAlign = _value; }

void cMultilineText::textChanged() { linesChanged = true; }

void cMultilineText::process()
{
    ENGINE_TRY
        cControl::process();
        if (linesChanged)
            makeLines();
    ENGINE_CATCH("void cMultilineText::process()")
}

// The rows are drawn; the multi-line text never joins the draw list.
void cMultilineText::showed() { cView::showed(); }
void cMultilineText::hid() { cView::hid(); }

void cMultilineText::setAlpha(const Float& _value)
{
    ENGINE_TRY
        cControl::setAlpha(_value);
        for (cTextLine* line : lines)
            line->setAlpha(_value);
    ENGINE_CATCH("void cMultilineText::setAlpha(const Float& _value)")
}

// Row k starts k gaps below the control's position: with a gap of 40, row 2 lies 80 lower.
// Alignment and turning are applied only at the end of `makeLines`, so a row added outside it gets
// neither.
cTextLine* cMultilineText::newLine(UInt _k)
{
    ENGINE_TRY
        cTextLine* line = new cTextLine(*lineProto);
        line->setParent(this);
        line->setPosition(Vector2(position.x, position.y + interlinear * Float(_k)));
        line->show();
        line->enable();
        line->setColor(lineColor);
        // Set after the colour, so that the control's current alpha is the one a rebuilt row ends
        // with.
        line->setAlpha(color.a);
        lines.push_back(line);
        return line;
    ENGINE_CATCH("cTextLine* cMultilineText::newLine(UInt _k)")
}

void cMultilineText::makeLines()
{
    ENGINE_TRY
        // Hidden at once, so that the old rows are not drawn with the new ones
        // before the deferred deletion takes them.
        for (cTextLine* line : lines) {
            line->hide();
            discard(line);
        }
        lines.clear();
        lineProto->setSize(size);
        cTextLine::replaceBreakMarks(text);
        if (localized) {
            text = cTextLine::translate(text);
            // The translation may bring break marks of its own, hence the second pass.
            cTextLine::replaceBreakMarks(text);
        }

        // A damaged layout's text of millions of characters or rows is cut to
        // what a box can ever show, as a line's glyphs are.
        const WString shown = text.substr(0, kMostCharacters);
        UInt k = 0;
        // `k` is the index of the next free row. `wrapLine` leaves it on the last row it added, so
        // a piece from row 0 that wraps into three rows moves it to 2 and the increment makes it
        // 3.
        const auto addRow = [&](const WString& _piece) {
            if (k >= kMostRows)
                return;
            cTextLine* line = newLine(k);
            line->setText(_piece);
            if (wrapText)
                wrapLine(line, _piece, k);
            ++k;
        };
        size_t start = 0;
        // Two breaks in a row give an empty row between them, while a break at the very end adds
        // none: "a", break, break, "b" makes three rows, and "a", break makes one.
        for (size_t end = shown.find(L'\n'); end != WString::npos && k < kMostRows; end = shown.find(L'\n', start)) {
            addRow(shown.substr(start, end - start));
            start = end + 1;
        }
        if (start < shown.size())
            addRow(shown.substr(start));

        // Counted after wrapping, so the block is aligned by the rows it really has.
        const Float n = Float(lines.size());
        const Float gap = interlinear;
        Float dy = 0.0f;
        // The shift moves the whole block about the control's position. With three rows, a gap of
        // 40 and a height of 200, mode 0 gives -40 (rows at -40, 0, 40), mode 1 gives -80 (first
        // row half a gap inside the top) and mode 2 gives 0 (last row at 80, half a gap inside the
        // bottom). Other values leave the first row on the position itself.
        if (verticalAlign == 0)
            dy = gap / 2.0f - n * gap / 2.0f;
        else if (verticalAlign == 1)
            dy = -size.y / 2.0f + gap / 2.0f;
        else if (verticalAlign == 2)
            dy = size.y / 2.0f - n * gap + gap / 2.0f;
        if (dy != 0.0f)
            for (cTextLine* line : lines)
                line->setPosition(line->getPosition() + Vector2(0.0f, dy));

        // Done after the alignment, so that the vertical shift follows the block's own axis and
        // the rows turn together about the control's position.
        const Float turn = lineProto->getAngle();
        if (turn != 0.0f) {
            for (cTextLine* line : lines) {
                Vector2 offset = line->getPosition() - position;
                rotateVector(offset, turn);
                line->setPosition(position + offset);
            }
        }
        linesChanged = false;
    ENGINE_CATCH("void cMultilineText::makeLines()")
}

void cMultilineText::wrapLine(cTextLine* _line, const WString& _piece, UInt& _k)
{
    ENGINE_TRY
        const Float limit = size.x;
        cTextLine* line = _line;
        WString r = _piece;
        // The second condition keeps `_k` at 255 or below; a row reached at that cap keeps its
        // remaining text unwrapped.
        while (line->getWidth() > limit && _k + 1 < kMostRows) {
            WString rest;
            if (wrapStyle == 0) {
                if (!breakAtSpaces(line, r, rest)) {
                    // Only a leading space was left: the pending rest gets a row
                    // of its own and wrapping stops.
                    ++_k;
                    newLine(_k)->setText(rest);
                    return;
                }
            } else {
                breakAnywhere(line, r, rest);
            }
            if (rest.empty())
                return;
            ++_k;
            line = newLine(_k);
            // A break at a space has dropped that space already, while a break anywhere leaves it
            // at the head of the rest, where it would indent the next row.
            r = wrapStyle == 0 ? rest : trimmed(rest);
            line->setText(r);
        }
    ENGINE_CATCH("void cMultilineText::wrapLine(cTextLine* _line, const WString& _piece, UInt& _k)")
}

// Leaves on `_line` the last prefix it measured, which may be too wide, so a caller that breaks
// must set the text again. In "one two three" the spaces are at 3 and 7; if "one two" fits, the
// result is 7. The search starts at index 1 so that a leading space never counts as a break.
size_t cMultilineText::widestFittingSpace(cTextLine* _line, const WString& _r, size_t& _first)
{
    ENGINE_TRY
        // From the front: a row holds a few words, while a damaged text may hold
        // a million of them, each of which a scan from the end measured.
        _first = _r.find(L' ', 1);
        size_t fits = WString::npos;
        for (size_t n = _first; n != WString::npos; n = _r.find(L' ', n + 1)) {
            _line->setText(_r.substr(0, n));
            if (_line->getWidth() > size.x)
                break;
            fits = n;
        }
        return fits;
    ENGINE_CATCH("size_t cMultilineText::widestFittingSpace(cTextLine* _line, const WString& _r, size_t& _first)")
}

Bool cMultilineText::breakAtSpaces(cTextLine* _line, const WString& _r, WString& _rest)
{
    ENGINE_TRY
        size_t first = WString::npos;
        size_t n = widestFittingSpace(_line, _r, first);
        if (n == WString::npos) {
            // No row fits: a text that begins with a space gives up; else its
            // first word keeps a row of its own.
            if (!_r.empty() && _r[0] == L' ') {
                if (first != WString::npos)
                    _rest = _r.substr(first + 1);
                return false;
            }
            n = first;
        }
        // There is no space to break at, so nothing was measured and the line still holds the
        // whole row; the empty rest tells `wrapLine` to stop.
        if (n == WString::npos)
            return true;
        _rest = _r.substr(n + 1);
        _line->setText(_r.substr(0, n));
        return true;
    ENGINE_CATCH("Bool cMultilineText::breakAtSpaces(cTextLine* _line, const WString& _r, WString& _rest)")
}

void cMultilineText::breakAnywhere(cTextLine* _line, const WString& _r, WString& _rest)
{
    ENGINE_TRY
        const Float limit = size.x;
        size_t first = WString::npos;
        const size_t n = widestFittingSpace(_line, _r, first);
        if (n != WString::npos) {
            _rest = _r.substr(n);
            _line->setText(_r.substr(0, n));
        } else if (!_r.empty() && _r[0] == L' ') {
            // The whole row is handed on, and the last check of this method then puts the space on
            // a row of its own: " abc" becomes " " with "abc" left over.
            _rest = _r;
            _line->setText(L"");
        }
        if (_line->getWidth() > limit) {
            // The longest prefix that fits, by halving.
            Int step = Int(_r.size()) / 2;
            Int s = 0;
            for (;;) {
                _rest = _r.substr(size_t(s));
                _line->setText(_r.substr(0, size_t(s)));
                if (_line->getWidth() > limit) {
                    // Even when the step has shrunk to 0, a prefix that is too wide goes back at
                    // least one character, so the loop ends on one that fits or on the empty one.
                    step = std::max(step, 1);
                    s = std::max(s - step, 0);
                    step /= 2;
                    if (s == 0 && step == 0)
                        break;
                } else {
                    if (step < 1)
                        break;
                    s += step;
                    step /= 2;
                }
            }
        }
        // Every row takes at least one character, so wrapping always ends however
        // narrow the box is.
        if (!_rest.empty() && _rest.size() >= _r.size()) {
            _rest = _r.substr(1);
            _line->setText(_r.substr(0, 1));
        }
    ENGINE_CATCH("void cMultilineText::breakAnywhere(cTextLine* _line, const WString& _r, WString& _rest)")
}

void cMultilineText::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cView::loadXML(xml_doc);
        // The prototype reads the same node for the line settings, and the control takes its
        // position back from it.
        lineProto->loadXML(xml_doc);
        position = lineProto->getPosition();
        lineProto->setText(L"");
        lineProto->hide();
        // `makeLines` translates the text as a whole, so the rows copied from this line must not
        // do it again piece by piece.
        lineProto->setLocalized(false);
        WString body;
        if (!xml_doc->getNode("Text", body))
            body = (*xml_doc)[L"String"];
        // Assigned directly, since `setText` would skip a text equal to the old one; the rebuild
        // waits until all settings are read.
        text = body;
        const iXML& xml = *xml_doc;
        fromString(xml[L"size"], size);
        fromString(xml[L"Localized"], localized);
        fromString(xml[L"Interlinear"], interlinear);
        fromString(xml[L"WrapText"], wrapText);
        // Reset before reading, so that a value from an earlier load does not linger.
        verticalAlign = 3;
        fromString(xml[L"VerticalAlign"], verticalAlign);
        wrapStyle = 0;
        fromString(xml[L"WrapStyle"], wrapStyle);
        // Taken before the rebuild, because `newLine` gives this colour to each row.
        lineColor = rounded(lineProto->getColor());
        makeLines();
    ENGINE_CATCH("void cMultilineText::loadXML(iXML* xml_doc)")
}

} // namespace Engine
