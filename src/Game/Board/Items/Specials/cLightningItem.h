#pragma once
// The lightning piece: a dragging piece that, when destroyed, strikes its whole
// row (or its column, when its document turns the bolt), or both once it is
// upgraded. Every valid, idle piece a bolt reaches goes after the bolt
// picture's defer time with a burst over it and the bolt's chain depth. The
// bolts are static, so that long matches strike without a lightning piece; the
// silent forms serve the grid model, without pictures or delays.

#include "Game/Board/Items/Specials/cDraggingItem.h"

#include "engine/Ui/cPicture.h"

class cLightningItem : public cDraggingItem {
public:
    // The picture of one bolt along a row or a column: it fades in when started
    // and fades out once its live time has run.
    class cLightningEffect : public Engine::cPicture {
    public:
        explicit cLightningEffect(Engine::cView* _parent);
        cLightningEffect(const cLightningEffect& _effect);
        ~cLightningEffect() noexcept(false) override;

        void process() override;
        // The picture's keys, then "DeferDestroyTime" and "LiveTime".
        void loadXML(Engine::iXML* xml_doc) override;

        // How long the pieces struck by the bolt wait before they go.
        virtual const Engine::Float& getDeferDestroyTime() const;
        // Fades in; with `_discard` the bolt deletes itself after fading out.
        virtual void start(Engine::Bool _discard);

        Engine::Float getLiveTime() const { return liveTime; }
        Engine::Float getRemainingTime() const { return remainingTime; }
        Engine::Bool isDiscardAtEnd() const { return discardAtEnd; }

    private:
        Engine::Float deferDestroyTime = 0.3f;
        Engine::Float liveTime = 0.5f;
        Engine::Float remainingTime = 0.0f;
        Engine::Bool discardAtEnd = false;
    };

    explicit cLightningItem(Engine::cView* _parent);
    cLightningItem(const cLightningItem& _item);
    ~cLightningItem() noexcept override;

    // As a held piece; its bolts are views of their own.
    Engine::Float restFor() const override;

    // The rolling piece's keys, then "PerpendicularBolt".
    void loadXML(Engine::iXML* xml_doc) override;
    void checkTutorialShow() override;
    cLightningItem* clone() override;
    void reshowTutorial() override;
    // Fires once, then goes as any piece.
    void destroy() override;

    // The visible bolt from the cell both ways along the direction's line.
    static void lightningBoltWithEffect(cCell* _cell, const eCellDirection& _direction,
                                        Engine::UInt _score_multiplier);
    // The visible cross: the column, then the row.
    static void lightningBolt(cCell* _cell, Engine::UInt _score_multiplier);
    // The silent line: every valid item along it is destroyed at once.
    static void lightningBolt(cBasicCell* _cell, const eCellDirection& _direction);
    // The silent cross: the column, then the row.
    static void silentLightningBolt(cBasicCell* _cell);

    Engine::Bool hasExploded() const { return exploded; }
    Engine::Bool isPerpendicularBolt() const { return perpendicularBolt; }
    eCellDirection getBoltDirection() const { return boltDirection; }

private:
    eCellDirection boltDirection = cBasicCell::CELL_LEFT;
    Engine::Bool exploded = false;
    Engine::Bool perpendicularBolt = false;
};
