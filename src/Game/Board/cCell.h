#pragma once
// The board's cell: a picture on screen that is also a grid cell, with an
// optional highlight overlay that fades in and out. Its grid place is
// `cBasicCell::getPosition`; its screen place is `cControl::getPosition`.

#include "Game/Board/cBasicCell.h"

#include "engine/Ui/cPicture.h"
#include "engine/util/Vector.h"

class cCell : public Engine::cPicture, public cBasicCell {
public:
    cCell(Engine::cView* _parent, cCellTable* _table);
    // The picture, the alphas, the fade settings and the grid cell's copied part;
    // the copy gets an overlay of its own and starts unhighlighted.
    cCell(const cCell& _prototype);
    ~cCell() noexcept(false) override;

    void process() override;
    // Still unless its highlight is fading in or out.
    Engine::Float restFor() const override;
    void loadXML(Engine::iXML* xml_doc) override;
    // The factor scales the alphas read from XML and is capped at 1.
    void setAlpha(const Engine::Float& _value) override;
    virtual void highlight(const Engine::Bool& _on);
    virtual Engine::Bool isHighlighted() const;

    // The same unlinking as the grid cell, then deletion after the frame.
    void release() override;
    // A piece put in or taken out, or the cell blocked or freed, wakes a board at rest.
    void setItem(cBasicItem* _item) override;
    void setBlocked(const Engine::Bool& _blocked) override;
    cBasicCell* getNeighbor(const eCellDirection& _direction) const override;
    virtual cCell* getNeighborCell(const eCellDirection& _direction) const;

    // The direction of a vector in screen coordinates (y grows downwards),
    // turned by 45 degrees on a diagonal board.
    static eCellDirection getDirection(const Engine::Vector2& _vector);

    // The board's layout, set from its file: the grid is drawn diagonally.
    static inline Engine::Bool diagonal = false;

    Engine::cPicture* getOverlay() const { return overlay; }

private:
    Engine::Float baseAlpha = 1.0f;
    Engine::cPicture* overlay = nullptr;
    Engine::Bool highlighted = false;
    Engine::Float overlayAlpha = 1.0f;
    Engine::Float showTime = 0.1f;
    Engine::Float hideTime = 0.3f;
    // +1 fading in, -1 fading out, 0 idle.
    Engine::Float fadeDirection = 0.0f;
};
