/*
 * Lays out one line of bitmap-font text and keeps it ready to draw. `setText` translates and
 * stores the string and marks the line changed; `process`, `showed` or a size query then reaches
 * `makeLetters`, which fills the child letters or hands over to `makeSprites`. Both layouts run
 * the same pen walk, `walkGlyphs`, and give it a callback that places one glyph. The walk leaves
 * the total in `width`, so alignment is applied in a second pass over the placed glyphs. The font
 * and its texture must be held before a walk, since glyph sizes are fractions of the texture's
 * pixel size.
 */
#include "engine/Ui/cTextLine.h"

#include "engine/Ui/cFont.h"
#include "engine/Ui/cLetter.h"
#include "engine/config/cConstants.h"
#include "engine/config/cStringManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTexture.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/MathUtils.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// A game constant; false when there is no constants store or no such value.
Bool gameSwitch(const char* _name, Bool _default)
{
    // Without a constants store the caller's default comes back, which lets the copy constructor
    // keep the prototype's `ttfUsage`.
    Bool value = _default;
    if (cConstants* constants = cConstants::getInstance())
        constants->getPropertyT("game", _name, value);
    return value;
}

// Compares plain ranges, so letters of other scripts answer false; `rotateString` relies on that
// to reverse them while ASCII words and numbers stay readable.
Bool isAsciiAlnum(wchar_t _c)
{
    return (_c >= L'0' && _c <= L'9') || (_c >= L'A' && _c <= L'Z') || (_c >= L'a' && _c <= L'z');
}

// The offset turned by the angle in degrees.
Vector2 turned(Vector2 _offset, Float _degrees)
{
    rotateVector(_offset, _degrees);
    return _offset;
}

} // namespace

cTextLine::cTextLine(cView* _parent) : cControl(_parent)
{
    ENGINE_TRY
        rightToLeft = gameSwitch("RightToLeftEnable", false);
        ttfUsage = gameSwitch("TTFUsage", false);
    ENGINE_CATCH("cTextLine::cTextLine(cView* _parent)")
}

// Shares the prototype's font and texture by taking a reference on each, which `releaseResources`
// gives back. Laid-out glyphs are not shared: `letters` starts empty and `setText` sizes it for
// the copy.
cTextLine::cTextLine(const cTextLine& _prototype)
    : cControl(_prototype),
      fontName(_prototype.fontName),
      textureName(_prototype.textureName),
      spaceWidth(_prototype.spaceWidth),
      letterDistance(_prototype.letterDistance),
      multiplier(_prototype.multiplier),
      width(_prototype.width),
      height(_prototype.height),
      intersymbol(_prototype.intersymbol),
      arcRadius(_prototype.arcRadius),
      arcWidth(_prototype.arcWidth),
      align(_prototype.align),
      localized(_prototype.localized),
      ignoreRightToLeft(_prototype.ignoreRightToLeft),
      ttfUsage(_prototype.ttfUsage),
      baseOffset(_prototype.baseOffset)
{
    ENGINE_TRY
        rightToLeft = gameSwitch("RightToLeftEnable", false) && !ignoreRightToLeft;
        ttfUsage = gameSwitch("TTFUsage", ttfUsage);
        // The font must be in place before `setText`, which asks it which characters need a
        // letter; without a font it would count every character but the space.
        if (!ttfUsage) {
            if (_prototype.font)
                font = static_cast<cFont*>(_prototype.font->addRef());
            if (_prototype.texture)
                texture = _prototype.texture->addRef();
        }
        setText(_prototype.text);
    ENGINE_CATCH("cTextLine::cTextLine(const cTextLine& _prototype)")
}

// The letters are not deleted here: they are children of the line, and `cView::~cView` deletes its
// children.
cTextLine::~cTextLine() noexcept(false)
{
    ENGINE_TRY
        releaseResources();
    ENGINE_CATCH("cTextLine::~cTextLine()")
}

// Runs from the destructor and from `loadXML`; clearing each pointer after its release keeps a
// second call from giving back the same reference twice.
void cTextLine::releaseResources()
{
    ENGINE_TRY
        if (font)
            font->release();
        font = nullptr;
        if (texture)
            texture->release();
        texture = nullptr;
    ENGINE_CATCH("void cTextLine::releaseResources()")
}

WString cTextLine::translate(const WString& _text)
{
    const cStringManager* strings = cStringManager::getInstance();
    return strings ? strings->getString(_text) : _text;
}

// Walks the text backwards, collects each ASCII run in reverse and turns it round again before
// appending it: "ab 12" gives "12", then the space, then "ab", so the result is "12 ab". The
// argument must not be the buffer an earlier call returned, because that buffer is cleared before
// the text is read.
const WString& cTextLine::rotateString(const WString& _text)
{
    static WString result;
    result.clear();
    WString run;
    const auto flush = [&]() {
        reverseString(run);
        result += run;
        run.clear();
    };
    for (auto it = _text.rbegin(); it != _text.rend(); ++it) {
        if (isAsciiAlnum(*it)) {
            run += *it;
            continue;
        }
        flush();
        result += *it;
    }
    // A run that reaches the start of the text has no separator after it, so it is appended here.
    flush();
    return result;
}

void cTextLine::reverseString(WString& _text) { std::reverse(_text.begin(), _text.end()); }

void cTextLine::replaceBreakMarks(WString& _text) { replaceAll(_text, L"/n", L"\n"); }

WString cTextLine::layoutText() const
{
    WString t = localized ? translate(text) : text;
    if (rightToLeft)
        t = rotateString(t);
    return t;
}

// With a size of 0 the glyphs get no size and no advance, and only spaces and letter distances add
// to a line's width.
Vector2 cTextLine::textureSize() const
{
    const cTexture* picture = dynamic_cast<const cTexture*>(texture);
    if (!picture || !picture->atlas)
        return Vector2(0.0f, 0.0f);
    return Vector2(Float(picture->atlas->getImageWidth()), Float(picture->atlas->getImageHeight()));
}

// The position is the line's centre for 0, its right end for 2 and its left end for other values:
// a width of 100 gives -50, -100 and 0.
Float cTextLine::alignShift() const
{
    if (align == 0)
        return -width / 2.0f;
    if (align == 2)
        return -width;
    return 0.0f;
}

void cTextLine::takeTexture(const String& _name)
{
    ENGINE_TRY
        if (texture)
            texture->release();
        // Cleared before the new request, so that if the request throws, the destructor does not
        // release the old texture again.
        texture = nullptr;
        texture = cResourceManager::getInstance()->getTexture(_name);
        // The draw pass draws a control's sprites from its first picture.
        setPicture(texture);
    ENGINE_CATCH("void cTextLine::takeTexture(const String& _name)")
}

void cTextLine::setText(const WString& _text)
{
    ENGINE_TRY
        const WString s = localized ? translate(_text) : _text;
        // The stored text is the translated one, so a key whose translation is already held
        // changes nothing.
        if (s == text)
            return;
        // Only a line of letters keeps a child per glyph.
        const Bool ownsLetters = !ttfUsage && !multiSprites;
        size_t glyphs = 0;
        if (ownsLetters) {
            // Spaces and characters the font lacks get no letter. The count stops at the same
            // bound at which `walkGlyphs` stops placing glyphs.
            for (wchar_t c : s)
                if (c != L' ' && (!font || font->isCharAvail(c)) && ++glyphs == kMostGlyphs)
                    break;
            // Any letter can go, because `makeLetters` deals the glyphs out anew from the start of
            // the list. It leaves the list before it is deleted, so the list holds no dead
            // pointer.
            while (letters.size() > glyphs) {
                cLetter* first = letters.front();
                letters.pop_front();
                delete first;
            }
        }
        text = s;
        if (ownsLetters)
            while (letters.size() < glyphs)
                letters.push_back(new cLetter(this));
        changed = true;
        // An enabled line is laid out by its next `process`. A visible but disabled one gets no
        // such step, so it is laid out at once.
        if (isVisible() && !isEnabled())
            rebuild();
    ENGINE_CATCH("void cTextLine::setText(const WString& _text)")
}

Bool cTextLine::isCharAvail(wchar_t _chr) const
{
    if (ttfUsage)
        return true;
    return font && font->isCharAvail(_chr);
}

// Runs the real pen walk with a callback that places nothing. The walk overwrites `width` and can
// raise `height`, so both are saved and put back. Tabs count as spaces here, as they do in the
// sprite layout.
Float cTextLine::measureWidth(const WString& _text)
{
    ENGINE_TRY
        if (!font)
            return 0.0f;
        const Float laidWidth = width;
        const Float laidHeight = height;
        walkGlyphs(_text, true, [](const cFont::COORD&, size_t, Float, const Vector2&) {});
        const Float measured = width;
        width = laidWidth;
        height = laidHeight;
        return measured;
    ENGINE_CATCH("Float cTextLine::measureWidth(const WString& _text)")
}

const String& cTextLine::getTexture() const { return textureName; }

// Only the picture is exchanged: the glyph coordinates still come from the current font, so the
// new texture must have the same glyph arrangement.
void cTextLine::setTexture(const String& _name)
{
    ENGINE_TRY
        if (ttfUsage || _name == textureName)
            return;
        textureName = _name;
        takeTexture(_name);
        changed = true;
    ENGINE_CATCH("void cTextLine::setTexture(const String& _name)")
}

// `makeLetters` returns at once unless the line is marked changed, so this lays out only when
// something is pending.
void cTextLine::setAngle(Float _radius)
{
    ENGINE_TRY
        setChanging(arcRadius, _radius);
        makeLetters();
    ENGINE_CATCH("void cTextLine::setAngle(Float _radius)")
}

const Float& cTextLine::getMultiplier() const { return multiplier; }

void cTextLine::setMultiplier(const Float& _value) { setChanging(multiplier, _value); }

const UInt& cTextLine::getAlign() const { return align; }

void cTextLine::setAlign(const UInt& _value) { setChanging(align, _value); }

// A pending change is laid out first, so asking for the size can cost a full rebuild. The result
// already includes the multiplier.
Float cTextLine::getWidth()
{
    ENGINE_TRY
        if (changed)
            rebuild();
        return width;
    ENGINE_CATCH("Float cTextLine::getWidth()")
}

Float cTextLine::getHeight()
{
    ENGINE_TRY
        if (changed)
            rebuild();
        return height;
    ENGINE_CATCH("Float cTextLine::getHeight()")
}

const Bool& cTextLine::getLocalized() const { return localized; }
// Text already held is not touched: the flag is read by the next `setText` and, in sprite mode, by
// the next layout.
void cTextLine::setLocalized(const Bool& _value) { localized = _value; }

// Letters took their alpha when they were laid out, so a new value is passed straight to them
// without a rebuild.
void cTextLine::setAlpha(const Float& _value)
{
    ENGINE_TRY
        cControl::setAlpha(_value);
        if (!multiSprites && !ttfUsage)
            for (cLetter* letter : letters)
                letter->setAlpha(_value);
    ENGINE_CATCH("void cTextLine::setAlpha(const Float& _value)")
}

void cTextLine::setColor(const DXColor& _value)
{
    if (_value.toARGB() == color.toARGB())
        return;
    cControl::setColor(_value);
    changed = true;
}

void cTextLine::setDeep(const Float& v)
{
    ENGINE_TRY
        cControl::setDeep(v);
    ENGINE_CATCH("void cTextLine::setDeep(const Float& v)")
}

void cTextLine::process()
{
    ENGINE_TRY
        cControl::process();
        // Comes after the base step, so a change made there is laid out in the same step.
        if (changed)
            rebuild();
    ENGINE_CATCH("void cTextLine::process()")
}

void cTextLine::showed()
{
    ENGINE_TRY
        if (multiSprites) {
            // The quads are built before the control is shown, so it does not appear with those of
            // an older text.
            makeLetters();
            cControl::showed();
            return;
        }
        // A line of letters is never drawn itself: its letters are.
        if (isEnabled())
            enabled();
        rebuild();
        // Goes past `cControl::showed` to the view's own part, which carries the showing on to the
        // child letters.
        cView::showed();
    ENGINE_CATCH("void cTextLine::showed()")
}

// Once disabled, the line gets no `process` to lay out a pending change, so that happens here.
// `changed` stays set, and the next `process` or size query builds the line again with its own
// alpha.
void cTextLine::disabled()
{
    ENGINE_TRY
        if (changed) {
            if (ttfUsage)
                makeTTFLetters();
            else
                makeSprites(sprites, getAnimFrame(), 1.0f);
        }
        cView::disabled();
    ENGINE_CATCH("void cTextLine::disabled()")
}

void cTextLine::makeTTFLetters() {}

void cTextLine::rebuild()
{
    ENGINE_TRY
        if (ttfUsage)
            makeTTFLetters();
        else
            makeLetters();
    ENGINE_CATCH("void cTextLine::rebuild()")
}

// Being a template defined in this source file, it can be instantiated only by callers here.
// `font` must not be null; the callers check it first. Line feeds and carriage returns take no
// room at all.
template <class PLACE>
void cTextLine::walkGlyphs(const WString& _text, Bool _tabIsSpace, PLACE _place)
{
    ENGINE_TRY
        width = 0.0f;
        Float pen = 0.0f;
        UInt count = 0;
        size_t placed = 0;
        const Vector2 texSize = textureSize();
        const Float w = texSize.x;
        const Float h = texSize.y;
        for (size_t i = 0; i < _text.size(); ++i) {
            const wchar_t c = _text[i];
            if (c == L'\n' || c == L'\r')
                continue;
            if (c == L' ' || c == 0xA0 || (_tabIsSpace && c == L'\t')) {
                // The pen moves by the plain space width, the width by the spaced one.
                pen += spaceWidth;
                // With a space width of 10, a multiplier of 2 and an intersymbol of 1.5 the pen
                // moves by 10 and the width by 30. A space is not counted in `count`, so it takes
                // no letter distance.
                width += multiplier * spaceWidth * intersymbol;
                continue;
            }
            if (const cFont::COORD* glyph = font->getCharCoord(c)) {
                // The glyph after the last allowed one ends the walk before it takes any room.
                if (placed++ == kMostGlyphs)
                    break;
                // On a texture 256 pixels wide, an advance of 0.125 with an intersymbol of 1 gives
                // 32: the pen moves 16, the glyph is centred there, and the pen moves 16 more. A
                // multiplier of 2 then adds 64 to the width.
                const Float a = w * glyph->advance * intersymbol;
                const Vector2 glyphSize((glyph->right - glyph->left) * w * multiplier,
                                        (glyph->top - glyph->bottom) * h * multiplier);
                pen += a / 2.0f;
                _place(*glyph, i, pen, glyphSize);
                pen += a / 2.0f;
                width += multiplier * a;
                height = std::max(height, std::fabs(glyphSize.y));
            }
            // A character without a glyph still takes the letter distance.
            pen += letterDistance;
            ++count;
        }
        // The width has the distance only between characters: three of them at distance 2 and
        // multiplier 1 add 4, though the pen has moved by 6.
        if (count >= 1)
            width += Float(count - 1) * letterDistance * multiplier;
    ENGINE_CATCH("void cTextLine::walkGlyphs(const WString& _text, Bool _tabIsSpace, PLACE _place)")
}

void cTextLine::makeLetters()
{
    if (!changed)
        return;
    ENGINE_TRY
        if (multiSprites) {
            makeSprites(sprites, getAnimFrame(), color.a);
            changed = false;
            return;
        }
        // `changed` stays set here, so the layout is tried again once the names and the font are
        // there.
        if (textureName.empty() || fontName.empty() || !font)
            return;
        // The text is laid out as `setText` counted it; should the list still run
        // short, the glyphs past its end are not shown.
        auto next = letters.begin();
        const auto place = [&](const cFont::COORD& _glyph, size_t _index, Float _pen, const Vector2& _size) {
            if (next == letters.end())
                return;
            cLetter* letter = *next++;
            // A glyph's top coordinate is the larger one, while the texture rectangle runs
            // downwards: top 0.9 and bottom 0.8 become 0.1 and 0.2.
            letter->setTexRect(_glyph.left, 1.0f - _glyph.top, _glyph.right, 1.0f - _glyph.bottom);
            letter->setPicture(textureName);
            letter->setSize(_size);
            letter->setPosition(Vector2(position.x + multiplier * _pen, position.y));
            letter->setDeep(deep + 0.01f * Float(_index));
            letter->setAlpha(color.a);
            letter->setPackedColor(color.toARGB());
            letter->setRenderType(renderType);
            letter->show();
            letter->enable();
        };
        // Reads `text` and not `layoutText`: the letters were counted for this very string, and a
        // second translation could need another number of them.
        walkGlyphs(rightToLeft ? rotateString(text) : text, false, place);
        const Float dx = alignShift();
        for (cLetter* letter : letters) {
            const Vector2 half = letter->getSize() / 2.0f;
            // A letter's position is its centre, but its corner must fall on a whole pixel. A
            // letter 5 wide centred at 20 with a shift of -10 has its edge at 7.5, which goes to
            // 8, so its centre becomes 10.5.
            const Vector2 corner = letter->getPosition() + Vector2(dx, 0.0f) - half;
            letter->setPosition(Vector2(wholePixel(corner.x), wholePixel(corner.y)) + half);
        }
        changed = false;
    ENGINE_CATCH("void cTextLine::makeLetters()")
}

void cTextLine::makeSprite(iGraphics::sSprite& _sprite, UInt _frame, Float _alpha)
{
    ENGINE_TRY
        if (!ttfUsage) {
            cControl::makeSprite(_sprite, _frame, _alpha);
            return;
        }
        // The whole texture over the control's rectangle, placed by the alignment.
        Float centreX = position.x;
        if (align == 1)
            centreX += size.x / 2.0f;
        else if (align == 2)
            centreX -= size.x / 2.0f;
        const Float left = std::trunc(centreX - size.x / 2.0f);
        const Float top = std::trunc(position.y - size.y / 2.0f);
        const Float xs[4] = {left, left + size.x, left, left + size.x};
        const Float ys[4] = {top, top, top + size.y, top + size.y};
        _sprite.u0 = 0.0f;
        _sprite.v0 = 0.0f;
        _sprite.u1 = 1.0f;
        _sprite.v1 = 1.0f;
        const ULong packed = packedColor(_alpha);
        for (int i = 0; i < 4; ++i) {
            _sprite.corners[i].x = xs[i];
            _sprite.corners[i].y = ys[i];
            _sprite.corners[i].color = packed;
        }
    ENGINE_CATCH("void cTextLine::makeSprite(iGraphics::sSprite& _sprite, UInt _frame, Float _alpha)")
}

void cTextLine::makeSprites(SPRITES& _sprites, UInt, Float _alpha)
{
    ENGINE_TRY
        _sprites.clear();
        _sprites.reserve(std::min(text.size(), kMostGlyphs));
        // The array is already empty, so a line without a font draws nothing instead of its
        // previous text.
        if (textureName.empty() || fontName.empty() || !font)
            return;
        const ULong packed = packedColor(_alpha);
        const Vector2 origin = position + baseOffset;
        const WString laidOut = layoutText();
        // The arc centres the text on its width: measured first, so that a line
        // bends about its middle from its first build and after every new text.
        if (arcRadius != 0.0f) {
            walkGlyphs(laidOut, true, [](const cFont::COORD&, size_t, Float, const Vector2&) {});
            arcWidth = width;
        }
        const Bool bent = arcRadius != 0.0f && arcWidth != 0.0f;
        const auto place = [&](const cFont::COORD& _glyph, size_t, Float _pen, const Vector2& _size) {
            iGraphics::sSprite quad;
            quad.u0 = _glyph.left;
            quad.v0 = 1.0f - _glyph.top;
            quad.u1 = _glyph.right;
            quad.v1 = 1.0f - _glyph.bottom;
            Vector2 centre = origin + Vector2(multiplier * _pen, 0.0f);
            Float turn = 0.0f;
            if (bent) {
                // On the circle of radius r below the middle of the text.
                const Float r = arcRadius * multiplier;
                // The distance along the text from its middle becomes an angle. With an arc width
                // of 200 and r of 100, the middle (pen 100) gets 0 and stays at the origin; the
                // start (pen 0) gets one radian, about 57.3 degrees, and moves by about (-84, 46),
                // so the ends hang lower. A negative radius raises them.
                turn = (arcWidth / 2.0f - multiplier * _pen) / r * kRadToDeg;
                const Float theta = turn * kDegToRad;
                centre = origin + Vector2(-r * std::sin(theta), r * (1.0f - std::cos(theta)));
            }
            const Float xs[4] = {-_size.x / 2.0f, _size.x / 2.0f, -_size.x / 2.0f, _size.x / 2.0f};
            const Float ys[4] = {-_size.y / 2.0f, -_size.y / 2.0f, _size.y / 2.0f, _size.y / 2.0f};
            for (int i = 0; i < 4; ++i) {
                // Each corner turns about its glyph's own centre, so the glyph leans with the arc
                // and keeps its size.
                const Vector2 corner = centre + turned(Vector2(xs[i], ys[i]), turn);
                quad.corners[i].x = corner.x;
                quad.corners[i].y = corner.y;
                quad.corners[i].color = packed;
            }
            _sprites.push_back(quad);
        };
        walkGlyphs(laidOut, true, place);
        arcWidth = width;
        // The arc already centres a bent line on the origin, so only a straight one takes the
        // alignment shift.
        if (arcRadius == 0.0f) {
            const Float dx = alignShift();
            for (iGraphics::sSprite& quad : _sprites) {
                Vector2 shift(dx, 0.0f);
                // A turned line is not drawn texel for pixel anyway.
                if (angle == 0.0f)
                    shift = Vector2(wholePixel(quad.corners[0].x + dx), wholePixel(quad.corners[0].y)) -
                            Vector2(quad.corners[0].x, quad.corners[0].y);
                // All four corners move by the same amount, which keeps the quad's size while its
                // top left corner lands on a pixel.
                for (auto& corner : quad.corners) {
                    corner.x += shift.x;
                    corner.y += shift.y;
                }
            }
        }
        if (angle != 0.0f) {
            for (iGraphics::sSprite& quad : _sprites)
                for (auto& corner : quad.corners) {
                    // The turn comes last and goes about the control's position, so the alignment
                    // shift and the base offset turn with the line.
                    const Vector2 p = position + turned(Vector2(corner.x, corner.y) - position, angle);
                    corner.x = p.x;
                    corner.y = p.y;
                }
        }
    ENGINE_CATCH("void cTextLine::makeSprites(SPRITES& _sprites, UInt _frame, Float _alpha)")
}

void cTextLine::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cControl::loadXML(xml_doc);
        const iXML& xml = *xml_doc;
        WString s = xml[L"String"];
        textureName = wideToNarrow(xml[L"Texture"]);
        fontName = wideToNarrow(xml[L"Font"]);
        fromString(xml[L"SpaceWidth"], spaceWidth);
        fromString(xml[L"Multiplier"], multiplier);
        fromString(xml[L"Localized"], localized);
        fromString(xml[L"Intersymbol"], intersymbol);
        fromString(xml[L"ArcDistance"], arcRadius);
        fromString(xml[L"LetterDistance"], letterDistance);
        fromString(xml[L"BaseOffset"], baseOffset);
        // Reset first, so that a value from a prototype or an earlier load does not carry over.
        ignoreRightToLeft = false;
        fromString(xml[L"IgnoreRightToLeft"], ignoreRightToLeft);
        if (ignoreRightToLeft)
            rightToLeft = false;
        // Done before `setText`, so the string table is asked for a key with line feeds in place
        // of the marks.
        replaceBreakMarks(s);
        if (!ttfUsage) {
            releaseResources();
            takeTexture(textureName);
            font = dynamic_cast<cFont*>(cResourceManager::getInstance()->getFont(fontName));
        }
        align = 0;
        fromString(xml[L"Align"], align);
        fromString(xml[L"Color"], color);
        if (ttfUsage) {
            setText(s);
            makeTTFLetters();
        } else {
            // Must be set before `setText`, which would otherwise create a child letter per glyph.
            multiSprites = true;
            setText(s);
            makeLetters();
            // Shown again now that the line is in sprite mode, so that `showed` takes its sprite
            // branch.
            if (visibleFlag)
                show();
        }
        if (arcRadius != 0.0f)
            setAngle(arcRadius);
    ENGINE_CATCH("void cTextLine::loadXML(iXML* xml_doc)")
}

} // namespace Engine
