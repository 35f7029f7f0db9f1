#pragma once
// A one-line text entry field: a text line that takes the characters typed
// while it is enabled, appends them while the text and the caret stay
// narrower than `maxLength`, deletes the last one on backspace, and shows a
// blinking caret (the font's underscore) after the text. A confirm handler may
// refuse or replace each character; a change handler hears of every key it
// let through. A character typed and not taken (refused by that handler, drawn
// by no glyph of the font, or too wide for what is left) turns the caret to
// the refusal colour for a moment, so that no key is lost unseen; control keys
// (Backspace, Tab, Enter, Escape) have meanings of their own and show nothing.

#include "engine/Ui/cTextLine.h"

namespace Engine {

class cLetter;

class cTextBox : public cTextLine {
public:
    using fConfirmChar = Bool (*)(wchar_t* _chr);
    using fTextChanged = void (*)(cTextBox* _box);
    using fLayoutLanguage = UInt16 (*)();

    explicit cTextBox(cView* _parent);
    ~cTextBox() noexcept(false) override;

    void process() override;
    void loadXML(iXML* xml_doc) override;
    void parentTransparenty() override;
    void enabled() override;
    void disabled() override;
    // Also places the caret, every time.
    void makeLetters() override;

    void setChangeHandler(fTextChanged _handler) { changeHandler = _handler; }
    void setConfirmCharHandler(fConfirmChar _handler) { confirmCharHandler = _handler; }

    // The start of `_text` the box would take typed key by key: characters it
    // has no glyph for are left out, and the first one too wide for what is
    // left ends it. The box's text stays.
    WString fittingText(const WString& _text);

    // The character handler bound while the box is enabled.
    static void onCharTyped(wchar_t _chr, cView* _view);

    // The caret's colour while it shows a refused key, and for how long it does.
    static constexpr ULong kRefusedCaretColor = 0xFFFF3030;
    static constexpr Float kRefusalShowTime = 0.5f;

    cLetter* getCaret() const { return caret; }
    Bool isShowingRefusal() const { return refusalTime > 0.0f; }
    Bool isCaretVisible() const { return caretVisible; }
    Float getCaretWidth() const { return caretWidth; }
    Float getMaxLength() const { return maxLength; }
    // A limit of its own was read; a missing one leaves the default, a refused
    // one room for a name.
    Bool hasOwnLimit() const { return ownLimit; }
    Bool isRtlTyping() const { return rtlTyping; }

    // Where the keyboard layout's language comes from; the platform by default.
    static fLayoutLanguage layoutLanguage;

protected:
    void placeCaret();
    // "MaxLength" as a layout gives it: a value that is no number, too narrow
    // for a short word or wider than any screen is refused with a line in
    // "syslog", and the box is left room for a name of a dozen letters.
    void takeMaxLength(const WString& _text);
    // How far a character moves the text on: a space, or a glyph of the font;
    // false for a character the box has no glyph for.
    Bool advanceOf(wchar_t _chr, Float& _advance) const;
    // The width rule: a text laid out `_width` wide takes a character of
    // `_advance` while the text, the caret and it stay strictly narrower than
    // `maxLength`.
    Bool takes(Float _width, Float _advance) const { return maxLength > caretWidth + _width + _advance; }
    // The caret in the refusal colour, shown whatever its blink, for a moment.
    void showRefusal();
    void endRefusal();

    Bool rtlTyping = false;
    fConfirmChar confirmCharHandler = nullptr;
    fTextChanged changeHandler = nullptr;
    Float maxLength = 10.0f;
    Bool ownLimit = false;
    Float blinkingPeriod = 0.7f;
    Bool caretVisible = true;
    Float blinkTime = 0.0f;
    Float refusalTime = 0.0f;
    cLetter* caret = nullptr;
    Float caretWidth = 0.0f;
};

} // namespace Engine
