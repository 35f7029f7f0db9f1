/*
 * Wraps a picture's showing and hiding in alpha fades. Showing makes the view visible first and
 * then raises its alpha, while hiding lowers the alpha first and leaves the view visible until
 * onHide runs at the end of the fade.
 */
#include "Effects/cComboHighlightEffect.h"

#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

cComboHighlightEffect::cComboHighlightEffect(cView* _parent) : cDynamicPicture(_parent) {}

cComboHighlightEffect::cComboHighlightEffect(const cComboHighlightEffect& _copy)
    : cDynamicPicture(_copy), showTime(_copy.showTime), hideTime(_copy.hideTime)
{
}

cComboHighlightEffect::~cComboHighlightEffect() noexcept(false) {}

void cComboHighlightEffect::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cDynamicPicture::loadXML(xml_doc);
        fromString((*xml_doc)[L"ShowTime"], showTime);
        fromString((*xml_doc)[L"HideTime"], hideTime);
    ENGINE_CATCH("void cComboHighlightEffect::loadXML( iXML * xml_doc )")
}

void cComboHighlightEffect::show()
{
    ENGINE_TRY
        cView::show();
        setAlpha(0.0f);
        // A fade-out still running must not hide the effect afterwards.
        setOnRealphaEnd(nullptr);
        // The second argument is a rate, the inverse of the seconds: a ShowTime of 0.5 gives 2
        // alpha units per second.
        realphaTo(1.0f, 1.0f / showTime, nullptr);
    ENGINE_CATCH("void cComboHighlightEffect::show()")
}

void cComboHighlightEffect::hide()
{
    // The fade starts from the current alpha, so hiding a half-shown picture takes half of
    // HideTime.
    ENGINE_TRY
        realphaTo(0.0f, 1.0f / hideTime, &cComboHighlightEffect::onHide);
    ENGINE_CATCH("void cComboHighlightEffect::hide()")
}

void cComboHighlightEffect::onHide(cDynamicPicture* _self)
{
    // The qualified call reaches the view's own hide, which ends the visibility without starting
    // another fade.
    ENGINE_TRY
        // Called by the effect's own step, which it outlives.
        if (_self)
            _self->cView::hide();
    ENGINE_CATCH("void cComboHighlightEffect::onHide( cDynamicControl<cPicture> * _self )")
}
