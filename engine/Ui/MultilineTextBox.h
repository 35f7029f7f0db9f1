#pragma once
// A text of several lines: split at line breaks (a line feed or the two
// characters "/n"), optionally wrapped to the control's width, one text line
// per row, stacked `interlinear` apart and aligned as a block. Every row is a
// copy of a hidden prototype line that carries the font and the other line
// settings. The multi-line text draws nothing itself.

#include "engine/Ui/cControl.h"

#include <list>

namespace Engine {

class cTextLine;

class cMultilineText : public cControl {
public:
    explicit cMultilineText(cView* _parent);
    cMultilineText(const cMultilineText& _prototype);
    ~cMultilineText() noexcept(false) override;

    void process() override;
    // Still but while its rows wait to be made anew.
    Float restFor() const override
    {
        return restsAs(typeid(cMultilineText)) && !linesChanged ? controlRest() : 0.0f;
    }
    void loadXML(iXML* xml_doc) override;
    void showed() override;
    void hid() override;
    void setAlpha(const Float& _value) override;

    virtual const WString& getText() const;
    // Rebuilds at once when `_now`, else at the next `process`.
    virtual void setText(const WString& _text, Bool _now);
    virtual const Bool& getLocalized() const;
    virtual void setLocalized(const Bool& _value);
    virtual const Bool& getWrapText() const;
    virtual void setWrapText(const Bool& _value);
    virtual const UInt& getWrapStyle() const;
    virtual void setWrapStyle(const UInt& _value);
    virtual const UInt& getVerticalAlign() const;
    virtual void setVerticalAlign(const UInt& _value);

    // A box shows at most this many rows (more than a screen holds at any row
    // gap in use) of its text's first kMostCharacters characters: a damaged
    // layout's text of millions of characters, marks or words costs no more.
    static constexpr UInt kMostRows = 256;
    static constexpr size_t kMostCharacters = 65536;

    void textChanged();
    void makeLines();
    // A new row k (from 0) under the text, shown and enabled.
    cTextLine* newLine(UInt _k);
    // Wraps the piece that the line holds; rows it adds advance `_k`.
    void wrapLine(cTextLine* _line, const WString& _piece, UInt& _k);

    const std::list<cTextLine*>& getLines() const { return lines; }
    cTextLine* getLineProto() const { return lineProto; }

protected:
    // Cut the row `_r` that `_line` shows at the break that fits; what follows
    // the break goes to `_rest`. At spaces only (a word wider than the box keeps
    // its own row; false when only a leading space is left), or anywhere.
    Bool breakAtSpaces(cTextLine* _line, const WString& _r, WString& _rest);
    // The last space after the start of `_r` before which the row still fits
    // (npos when none), measured on `_line`; `_first` gets the first such space.
    size_t widestFittingSpace(cTextLine* _line, const WString& _r, size_t& _first);
    void breakAnywhere(cTextLine* _line, const WString& _r, WString& _rest);

    std::list<cTextLine*> lines;
    cTextLine* lineProto = nullptr;
    WString text;
    Bool linesChanged = true;
    Float interlinear = 40.0f;
    Bool localized = true;
    UInt verticalAlign = 3;
    DXColor lineColor;
    Bool wrapText = false;
    UInt wrapStyle = 0;
};

} // namespace Engine
