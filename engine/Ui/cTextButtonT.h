#pragma once
// A button with a caption: a text line that is the button's child, drawn in
// front of it (depth + 1) and placed on it. While the button is hovered the
// caption's letters wave: the first, third, fifth… move a set distance below
// the line and the others the same distance above it, at a set speed, and
// they return to the line when the hover ends. Each letter comes to rest with
// its top on a whole pixel, as the caption lays its letters out.

#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cTextLine.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

namespace Engine {

template <class _BaseClass, class _TextClass = cTextLine>
class cTextButtonT : public _BaseClass {
public:
    class cBtnText : public _TextClass {
    public:
        explicit cBtnText(cView* _parent) : _TextClass(_parent)
        {
            for (int s = 0; s < 4; ++s) {
                stateColors[s] = this->color;
                stateMultipliers[s] = this->multiplier;
            }
        }

        void loadXML(::Engine::iXML* xml_doc) override
        {
            ENGINE_TRY
                _TextClass::loadXML(xml_doc);
                const iXML& xml = *xml_doc;
                fromString(xml[L"Offset"], waveOffset);
                fromString(xml[L"Speed"], waveSpeed);
                for (DXColor& c : stateColors)
                    c = this->color;
                fromString(xml[L"color_disabled"], stateColors[0]);
                fromString(xml[L"color_hover"], stateColors[2]);
                fromString(xml[L"color_pressed"], stateColors[3]);
                fromString(xml[L"offset"], stateOffsets[1]);
                for (Vector2& o : stateOffsets)
                    o = stateOffsets[1];
                fromString(xml[L"offset_disabled"], stateOffsets[0]);
                fromString(xml[L"offset_hover"], stateOffsets[2]);
                fromString(xml[L"offset_pressed"], stateOffsets[3]);
                Float normal = this->multiplier;
                fromString(xml[L"Multiplier"], normal);
                for (Float& m : stateMultipliers)
                    m = normal;
                fromString(xml[L"Multiplier_disabled"], stateMultipliers[0]);
                fromString(xml[L"Multiplier_hover"], stateMultipliers[2]);
                fromString(xml[L"Multiplier_pressed"], stateMultipliers[3]);
            ENGINE_CATCH("void cTextButtonT<_BaseClass>::cBtnText::loadXML(::Engine::iXML* xml_doc)")
        }

        // The wave moves the cached glyph quads; a rebuild of the caption puts
        // every letter back on the line.
        Float restFor() const override
        {
            return this->restsAs(typeid(cBtnText)) && !moving ? this->textRest() : 0.0f;
        }

        void process() override
        {
            ENGINE_TRY
                _TextClass::process();
                if (!moving)
                    return;
                const Float dt = this->frameDelta();
                if (waveOffset == 0.0f) {
                    moving = false;
                    return;
                }
                Bool moved = false;
                for (size_t i = 0; i < this->sprites.size(); ++i) {
                    iGraphics::sSprite& quad = this->sprites[i];
                    const Float target = restingCentreY(
                        quad, this->position.y + (waving ? (i % 2 == 0 ? waveOffset : -waveOffset) : 0.0f));
                    const Float c = centreY(quad);
                    if (c == target)
                        continue;
                    moved = true;
                    const Float s = sign(target - c);
                    shift(quad, waveSpeed * dt * s);
                    if (sign(target - centreY(quad)) != s)
                        shift(quad, target - centreY(quad));
                }
                moving = moved;
            ENGINE_CATCH("void cTextButtonT<_BaseClass>::cBtnText::process()")
        }

        Bool waving = false;
        Float waveOffset = 100.0f;
        Float waveSpeed = 200.0f;
        Bool moving = false;
        DXColor stateColors[4];
        Vector2 stateOffsets[4];
        Float stateMultipliers[4];

    private:
        static Float sign(Float _v) { return _v > 0.0f ? 1.0f : (_v < 0.0f ? -1.0f : 0.0f); }
        static Float centreY(const iGraphics::sSprite& _quad) { return (_quad.corners[1].y + _quad.corners[2].y) / 2.0f; }
        // The centre nearest to `_centre` at which the quad's top stands on a
        // whole pixel, as the caption lays its letters out.
        static Float restingCentreY(const iGraphics::sSprite& _quad, Float _centre)
        {
            const Float half = (_quad.corners[2].y - _quad.corners[0].y) / 2.0f;
            return _TextClass::wholePixel(_centre - half) + half;
        }
        static void shift(iGraphics::sSprite& _quad, Float _dy)
        {
            for (auto& corner : _quad.corners)
                corner.y += _dy;
        }
    };

    explicit cTextButtonT(cView* _parent) : _BaseClass(_parent)
    {
        ENGINE_TRY
            caption = new cBtnText(this);
        ENGINE_CATCH("cTextButtonT<_BaseClass>::cTextButtonT(cView *_parent)")
    }
    ~cTextButtonT() noexcept(false) override {}

    void loadXML(iXML* xml_doc) override
    {
        ENGINE_TRY
            _BaseClass::loadXML(xml_doc);
            iXML* text = nullptr;
            if (xml_doc->get("Text", text))
                caption->loadXML(text);
            fromString((*xml_doc)[L"UseTextPosition"], useTextPosition);
            if (!useTextPosition)
                caption->setPosition(this->position);
            caption->setDeep(this->deep + 1.0f);
            this->changed = true;
        ENGINE_CATCH("void cTextButtonT<_BaseClass>::loadXML(iXML* xml_doc)")
    }

    void setState(eButtonState _state) override
    {
        ENGINE_TRY
            _BaseClass::setState(_state);
            switch (_state) {
            case BS_DISABLED:
            case BS_NORMAL:
            case BS_PRESSED:
                caption->waving = false;
                caption->moving = true;
                break;
            case BS_HOVER:
                caption->waving = true;
                caption->moving = true;
                break;
            default: break;
            }
        ENGINE_CATCH("void cTextButtonT<_BaseClass>::setState(eButtonState _state)")
    }

    void setAlpha(const Float& _value) override
    {
        _BaseClass::setAlpha(_value);
        caption->setAlpha(_value);
    }

    void setText(const WString& _str)
    {
        ENGINE_TRY
            if (_str != caption->getText())
                caption->setText(_str);
        ENGINE_CATCH("void cTextButtonT<_BaseClass>::setText(const WString& _str)")
    }

    cBtnText* getCaption() const { return caption; }
    Bool getUseTextPosition() const { return useTextPosition; }

protected:
    Bool useTextPosition = false;
    cBtnText* caption = nullptr;
};

} // namespace Engine
