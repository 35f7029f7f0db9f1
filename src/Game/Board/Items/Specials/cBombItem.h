#pragma once
// The bomb: a dragging piece that explodes a board pattern around its cell when
// it is destroyed, whatever destroys it. A press on it while it is already
// selected arms it, and the release detonates it as a move of its own. Its two
// eyes and its wick are particle layers that ride on its position, depth, face
// and frame. The explosions themselves are static, so that matches explode the
// matcher's patterns without a bomb on the board.

#include "Effects/cFramedEffect.h"
#include "Game/Board/Items/Specials/cDraggingItem.h"

#include "engine/Ui/cPyroEffect.h"

class cBoardPattern;

class cBombItem : public cDraggingItem {
public:
    using cLayer = cFramedEffect<Engine::cPyroEffect>;

    explicit cBombItem(Engine::cView* _parent);
    // The armed flag and the wave time come along; the copy has not exploded.
    cBombItem(const cBombItem& _item);
    ~cBombItem() noexcept override;

    // As a held piece; its eyes and wick answer for themselves.
    Engine::Float restFor() const override;

    void loadXML(Engine::iXML* xml_doc) override;
    void setPosition(const Engine::Vector2& _position) override;
    void setAnimFrame(Engine::UInt _frame) override;
    void setDeep(const Engine::Float& _deep) override;
    void unclicked() override;
    void clicked() override;
    void checkTutorialShow() override;
    void setPositionBase(const Engine::Vector2& _position) override;
    cBombItem* clone() override;
    void makeFace() override;
    void reshowTutorial() override;
    void makeHorizontal() override;
    void makeVertical() override;
    void destroy() override;

    virtual const Engine::Bool& isArmed() const;
    // Idle, not held and not armed yet.
    virtual Engine::Bool isReadyToDrag() const;

    // Every valid, idle item of the pattern around the cell goes after a delay
    // that grows with the square of its distance, carrying the multiplier;
    // then the blast effect and its sound.
    static void bombExplosion(const cBoardPattern& _pattern, cCell* _cell, Engine::UInt _score_multiplier);
    // The matcher's bomb pattern of the upgrade, clamped to its list.
    static const cBoardPattern& patternFor(Engine::UInt _upgrade);
    // Every valid item of the pattern is destroyed at once: no effect, sound or record.
    static void silentBombExplosion(const cBoardPattern& _pattern, cBasicCell* _cell);

    // Point actions of the pattern walks: the centre cell and the multiplier; nothing.
    static void OnBombWithEffectPattern(cBasicCell* founded_cell, void* _centre, void* _multiplier);
    static void OnBombPattern(cBasicCell* founded_cell, void* _unused, void* _unused_too);

    // Shared by all bombs: the squared distance over it is a hit item's extra
    // delay. Each blast effect leaves its own value for the next explosion.
    static inline Engine::Float waveDivisor = 250000.0f;
    // Blocked items hit by the explosion in progress.
    static inline Engine::UInt blockersDestroyed = 0;

    Engine::Bool hasExploded() const { return exploded; }
    Engine::Float getExplosionWaveTime() const { return explosionWaveTime; }
    cLayer* getLeftEye() const { return leftEye; }
    cLayer* getRightEye() const { return rightEye; }
    cLayer* getWick() const { return wick; }

private:
    // The layers take the item's position, depth and frame.
    void alignLayers();
    void setLayersGroup(Engine::UInt _group);
    void startLayers();

    Engine::Bool exploded = false;
    Engine::Float explosionWaveTime = 0.05f;
    Engine::Bool armed = false;
    cLayer* leftEye = nullptr;
    cLayer* rightEye = nullptr;
    cLayer* wick = nullptr;
};
