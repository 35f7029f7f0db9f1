/*
 * Carries the picture's show, hide and move calls on to `effects`, a list filled elsewhere.
 */
#include "Comics/cComicsPyroItem.h"

#include "engine/Ui/cPyroEffect.h"

using namespace Engine;

cComics::cComicsPyroItem::cComicsPyroItem(cView* _parent) : cComicsItem<cComicsPicture>(_parent) {}

cComics::cComicsPyroItem::~cComicsPyroItem() noexcept(false) {}

void cComics::cComicsPyroItem::setPosition(const Vector2& _position)
{
    ENGINE_TRY
        cComicsPicture::setPosition(_position);
        // Reads `position` after the base call has set it. On one axis, position 100, offset 20
        // and scale 0.5 put the effect at 110.
        for (const sEffect& entry : effects)
            entry.effect->setPosition(position + entry.offset * entry.effect->getPyroData().scale);
    ENGINE_CATCH("void cComics::cComicsPyroItem::setPosition(const Vector2& _position)")
}

// Does not move the effects: their scaled offsets are worked out again only in setPosition.
void cComics::cComicsPyroItem::setEffectsScale(Float _scale)
{
    for (const sEffect& entry : effects)
        entry.effect->setPyroScale(_scale);
}

void cComics::cComicsPyroItem::startShowing()
{
    ENGINE_TRY
        cComicsItem<cComicsPicture>::startShowing();
        for (const sEffect& entry : effects) {
            // Cleared before the restart, so particles of an earlier showing do not reappear.
            entry.effect->clearParticles();
            entry.effect->start(false, 0.0f, nullptr, nullptr);
            entry.effect->show();
            entry.effect->enable();
        }
    ENGINE_CATCH("void cComics::cComicsPyroItem::startShowing()")
}

void cComics::cComicsPyroItem::startHiding()
{
    cComicsItem<cComicsPicture>::startHiding();
    // Only the running flag drops; the effects are neither hidden nor disabled here.
    for (const sEffect& entry : effects)
        entry.effect->running() = false;
}
