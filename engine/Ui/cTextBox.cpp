#include "engine/Ui/cTextBox.h"

#include "engine/Ui/cFont.h"
#include "engine/Ui/cLetter.h"
#include "engine/config/ValueText.h"
#include "engine/input/cInput.h"
#include "engine/platform/input/KeyboardLayout.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/MathUtils.h"
#include "engine/util/SysLog.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <cmath>

namespace Engine {

namespace {

// A box narrower than the caret and this many caret-wide letters takes no
// word: its limit is damage, not a choice.
constexpr Float kFewestLetters = 3.0f;
// A refused limit leaves room for this many caret-wide letters.
constexpr Float kRefusedLimitLetters = 12.0f;
// Wider than any screen the game draws on, scaled or not: past it a limit
// lets the text run off the screen.
constexpr Float kWidestLimit = 16384.0f;

// A character a keyboard types as text, not a key made into a control character.
Bool isTypedCharacter(wchar_t _c) { return _c >= 0x20 && !(_c >= 0x7F && _c < 0xA0); }

} // namespace

cTextBox::fLayoutLanguage cTextBox::layoutLanguage = &Platform::keyboardLayoutLanguage;

cTextBox::cTextBox(cView* _parent) : cTextLine(_parent) { localized = false; }

cTextBox::~cTextBox() noexcept(false)
{
    ENGINE_TRY
        cTextBox::disabled();
    ENGINE_CATCH("cTextBox::~cTextBox()")
}

void cTextBox::enabled()
{
    cTextLine::enabled();
    if (cInput* input = cInput::getInstance())
        input->bindKeyboard(&onCharTyped, this);
}

void cTextBox::disabled()
{
    ENGINE_TRY
        cTextLine::disabled();
        if (cInput* input = cInput::getInstance())
            input->unbindKeyboard(&onCharTyped, this);
    ENGINE_CATCH("void cTextBox::disabled()")
}

void cTextBox::parentTransparenty()
{
    cTextLine::parentTransparenty();
    if (caret)
        caret->setChanged();
}

void cTextBox::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cTextLine::loadXML(xml_doc);
        takeMaxLength((*xml_doc)[L"MaxLength"]);
        fromString((*xml_doc)[L"BlinkingPeriod"], blinkingPeriod);
        if (!caret)
            caret = new cLetter(this);
        const cFont::COORD* glyph = font ? font->getCharCoord(L'_') : nullptr;
        if (!glyph)
            return;
        const Vector2 texSize = textureSize();
        const Float w = texSize.x;
        const Float h = texSize.y;
        caretWidth = w * glyph->advance;
        caret->setTexRect(glyph->left, 1.0f - glyph->top, glyph->right, 1.0f - glyph->bottom);
        caret->setPicture(textureName);
        caret->setSize(Vector2((glyph->right - glyph->left) * w * multiplier, (glyph->top - glyph->bottom) * h * multiplier));
        caret->setDeep(deep + 20.0f);
        caret->setAlpha(color.a);
        caret->setPackedColor(color.toARGB());
        caret->setRenderType(renderType);
        caret->show();
        caret->enable();
    ENGINE_CATCH("void cTextBox::loadXML(iXML* xml_doc)")
}

void cTextBox::process()
{
    ENGINE_TRY
        if (refusalTime > 0.0f) {
            refusalTime -= frameDelta();
            if (refusalTime <= 0.0f)
                endRefusal();
        } else if ((blinkTime += frameDelta()) > blinkingPeriod) {
            blinkTime = 0.0f;
            caretVisible = !caretVisible;
            if (caret) {
                if (caretVisible)
                    caret->show();
                else
                    caret->hide();
            }
        }
        cTextLine::process();
    ENGINE_CATCH("void cTextBox::process()")
}

void cTextBox::makeLetters()
{
    ENGINE_TRY
        cTextLine::makeLetters();
        placeCaret();
    ENGINE_CATCH("void cTextBox::makeLetters()")
}

void cTextBox::placeCaret()
{
    if (!caret)
        return;
    const Float side = rtlTyping ? -1.0f : 1.0f;
    Float dx = 0.0f;
    switch (align) {
    case 0: dx = width / 2.0f + caretWidth / 2.0f; break;
    case 1: dx = width + caretWidth / 2.0f; break;
    case 2: dx = caretWidth / 2.0f; break;
    default: return;
    }
    caret->setPosition(Vector2(position.x + side * dx, position.y));
}

void cTextBox::takeMaxLength(const WString& _text)
{
    if (_text.empty())
        return;
    Float limit = std::nanf("");
    fromString(_text, limit);
    const cFont::COORD* caretGlyph = font ? font->getCharCoord(L'_') : nullptr;
    const Float caret = caretGlyph ? textureSize().x * caretGlyph->advance : 0.0f;
    // What the box takes is cut to it, and so are the names the game reads
    // back: a damaged layout must not shorten them.
    if (limit > caret * (1.0f + kFewestLetters) && isWithin(limit, 0.0, kWidestLimit)) {
        maxLength = limit;
        ownLimit = true;
        return;
    }
    // The default takes no letter: a name box of a damaged layout must still
    // take a name.
    if (caret > 0.0f)
        maxLength = caret * (1.0f + kRefusedLimitLetters);
    sysLog("A text box's MaxLength \"" + wideToNarrow(_text.substr(0, 32)) + "\" can't be a width: it takes "
           + wideToNarrow(floatText(maxLength)) + ".");
}

Bool cTextBox::advanceOf(wchar_t _chr, Float& _advance) const
{
    if (_chr == L' ' || _chr == 0xA0) {
        _advance = multiplier * spaceWidth;
        return true;
    }
    const cFont::COORD* glyph = font ? font->getCharCoord(_chr) : nullptr;
    if (!glyph)
        return false;
    _advance = textureSize().x * glyph->advance;
    return true;
}

WString cTextBox::fittingText(const WString& _text)
{
    ENGINE_TRY
        WString fitting;
        if (!font)
            return _text;
        for (const wchar_t c : _text) {
            Float advance = 0.0f;
            if (!isTypedCharacter(c) || !advanceOf(c, advance))
                continue;
            if (!takes(measureWidth(fitting), advance))
                break;
            fitting += c;
        }
        return fitting;
    ENGINE_CATCH("WString cTextBox::fittingText(const WString& _text)")
}

void cTextBox::showRefusal()
{
    refusalTime = kRefusalShowTime;
    blinkTime = 0.0f;
    caretVisible = true;
    if (caret) {
        caret->setPackedColor(kRefusedCaretColor);
        caret->show();
    }
}

void cTextBox::endRefusal()
{
    refusalTime = 0.0f;
    if (caret)
        caret->setPackedColor(color.toARGB());
}

void cTextBox::onCharTyped(wchar_t _chr, cView* _view)
{
    ENGINE_TRY
        cTextBox* box = static_cast<cTextBox*>(_view);
        wchar_t ch = _chr;
        if (box->confirmCharHandler && !box->confirmCharHandler(&ch)) {
            if (isTypedCharacter(_chr))
                box->showRefusal();
            return;
        }
        const WString before = box->text;

        const Bool wasRtl = box->rtlTyping;
        box->rtlTyping = false;
        if (box->rightToLeft && layoutLanguage && layoutLanguage() == Platform::kLanguageHebrew) {
            if (ch == 0x08)
                box->rtlTyping = wasRtl;
            else if (ch >= 0xFF)
                box->rtlTyping = true;
        }

        if (ch == 0x08) {
            if (!box->text.empty())
                box->setText(box->text.substr(0, box->text.size() - 1));
        } else if (ch == L'\n' || ch == L'\r') {
            // A one-line box takes no line breaks.
        } else if (Float advance = 0.0f; box->advanceOf(ch, advance)) {
            // Measured, not the width laid out last: several keys arrive in one
            // frame (fast typing, a paste, a slow frame) before any is laid out.
            if (box->takes(box->measureWidth(box->text), advance))
                box->setText(box->text + ch);
        }
        if (isTypedCharacter(ch)) {
            if (box->text == before)
                box->showRefusal();
            else if (box->isShowingRefusal())
                box->endRefusal();
        }

        if (box->changeHandler)
            box->changeHandler(box);
    ENGINE_CATCH("void cTextBox::onCharTyped(wchar_t _chr, cView* _view)")
}

} // namespace Engine
