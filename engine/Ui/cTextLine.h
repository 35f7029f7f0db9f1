#pragma once
// One line of text in a bitmap font: a font file (cFont) and the font's
// texture, turned into one textured quad per glyph.
//
// Sprite mode (every line loaded from XML): the line keeps the quads in its own
// sprite array and is drawn as one control; only this mode bends the text along
// an arc, shifts it by a base offset and turns it by the control's angle.
// Letter mode (a line built in code): the line owns one child cLetter per glyph
// and is not drawn itself.
//
// A localized line takes its text as a key of the string table. Rebuilding is
// lazy: the setters mark the line changed and the next `process` (or a size
// query) lays it out.

#include "engine/Ui/cControl.h"

#include <cmath>
#include <list>

namespace Engine {

class cFont;
class cLetter;

class cTextLine : public cControl {
public:
    explicit cTextLine(cView* _parent);
    cTextLine(const cTextLine& _prototype);
    ~cTextLine() noexcept(false) override;

    void process() override;
    Float restFor() const override { return restsAs(typeid(cTextLine)) ? textRest() : 0.0f; }
    void loadXML(iXML* xml_doc) override;
    void showed() override;
    void disabled() override;
    void setAlpha(const Float& _value) override;
    // Only a change that shows in the packed colour counts.
    void setColor(const DXColor& _value) override;
    void setDeep(const Float& v) override;
    void makeSprite(iGraphics::sSprite& _sprite, UInt _frame, Float _alpha) override;
    void makeSprites(SPRITES& _sprites, UInt _frame, Float _alpha) override;

    virtual const String& getTexture() const;
    virtual void setTexture(const String& _name);
    // The radius of the arc the text bends along (0 straight); a new radius
    // lays the line out again. The control's rotation stays `cControl::setAngle`.
    // Hiding the rotation's setter is meant: both take a Float, so bringing it in
    // beside this one would make every call ambiguous.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    virtual void setAngle(Float _radius);
#pragma GCC diagnostic pop
    virtual const Float& getMultiplier() const;
    virtual void setMultiplier(const Float& _value);
    virtual const UInt& getAlign() const;
    virtual void setAlign(const UInt& _value);
    virtual Float getWidth();
    virtual Float getHeight();
    virtual const Bool& getLocalized() const;
    virtual void setLocalized(const Bool& _value);
    virtual void makeLetters();
    // Where a TrueType renderer would draw; the engine's draws nothing.
    virtual void makeTTFLetters();

    void setText(const WString& _text);
    const WString& getText() const { return text; }
    Bool isCharAvail(wchar_t _chr) const;
    // How wide the line would lay `_text` out; its own text and size stay.
    Float measureWidth(const WString& _text);
    Float getSpaceWidth() const { return spaceWidth; }
    // The most glyphs a line lays out: far more than its 800-pixel screen can
    // show, and a bound on what a damaged text of millions of letters costs
    // (a letter or a sprite each, built and drawn every frame).
    static constexpr size_t kMostGlyphs = 4096;

    // Reversed for right-to-left display, each run of ASCII letters and digits
    // kept in its order. The result lives in one buffer that the next call
    // replaces.
    static const WString& rotateString(const WString& _text);
    static void reverseString(WString& _text);
    // The string table's translation, or the text itself (also without a table).
    static WString translate(const WString& _text);
    // Turns every two-character mark "/n" into a line feed.
    static void replaceBreakMarks(WString& _text);
    // The whole pixel nearest to a glyph's edge. The font's texture is drawn
    // texel for pixel: a glyph placed between pixels would lose or double a
    // column or a row of its strokes, so straight lines put each glyph's top
    // left corner on a whole pixel.
    static Float wholePixel(Float _edge) { return std::floor(_edge + 0.5f); }

protected:
    // A changed caption is built again by the next step.
    Float textRest() const { return changed ? 0.0f : controlRest(); }
    // Lays the text out again: letters or sprites, or the TTF hook.
    void rebuild();
    // The text as the layouts read it: translated once more when localized,
    // reordered when right-to-left.
    WString layoutText() const;
    // Takes the texture of that name and draws the line's sprites from it.
    void takeTexture(const String& _name);
    void releaseResources();
    // The pixel size of the font texture's picture; 0 without one.
    Vector2 textureSize() const;
    // The pen walk of both layouts: resets and measures `width`, grows `height`
    // and hands every glyph with its index in the text, the pen at its centre
    // (unscaled) and its scaled size to `_place`.
    template <class PLACE>
    void walkGlyphs(const WString& _text, Bool _tabIsSpace, PLACE _place);
    // The shift that the alignment gives to a laid-out line.
    Float alignShift() const;

    std::list<cLetter*> letters;
    WString text;
    String fontName;
    String textureName;
    Float spaceWidth = 10.0f;
    Float letterDistance = 0.0f;
    Float multiplier = 1.0f;
    Float width = 0.0f;
    Float height = 0.0f;
    Float intersymbol = 1.0f;
    Float arcRadius = 0.0f;
    Float arcWidth = 0.0f;
    UInt align = 0;
    Bool localized = true;
    cFont* font = nullptr;
    iResource* texture = nullptr;
    Bool rightToLeft = false;
    Bool ignoreRightToLeft = false;
    Bool ttfUsage = false;
    Vector2 baseOffset;
};

} // namespace Engine
