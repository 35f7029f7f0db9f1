/*
 * Adds per-state caption styling to a frame button: setState lets the base change state, then
 * copies that state's colour, multiplier and offset to the caption.
 */
#include "engine/Ui/cTextAnimButton.h"

namespace Engine {

cTextAnimButton::cTextAnimButton(cView* _parent) : cTextButtonT<cAnimButton, cTextLine>(_parent) {}

cTextAnimButton::~cTextAnimButton() noexcept(false) {}

void cTextAnimButton::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cTextButtonT::loadXML(xml_doc);
        // The frame took its state before the caption had read its colours.
        setState(getState());
    ENGINE_CATCH("void cTextAnimButton::loadXML(iXML* xml_doc)")
}

void cTextAnimButton::setState(eButtonState _state)
{
    ENGINE_TRY
        cTextButtonT::setState(_state);
        // The state doubles as the index into the caption's four-element arrays, so other values
        // must stop here.
        if (_state < BS_DISABLED || _state > BS_PRESSED)
            return;
        caption->setColor(caption->stateColors[_state]);
        caption->setMultiplier(caption->stateMultipliers[_state]);
        // Counted from the button's own position, so repeated calls do not add up: 100 with an
        // offset of 2 stays 102.
        if (!useTextPosition)
            caption->setPosition(position + caption->stateOffsets[_state]);
    ENGINE_CATCH("void cTextButtonT<_BaseClass>::setState(eButtonState _state)")
}

} // namespace Engine
