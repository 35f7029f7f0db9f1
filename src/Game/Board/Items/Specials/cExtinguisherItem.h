#pragma once
// The water piece: when it is destroyed, by any cause, it puts out the plain
// fire pieces (colour 4, level 0) on its pattern around it. Each one gets a
// water jet from the extinguisher, a burst of steam and two sounds, and turns
// into a plain piece of colour 0 a while later, keeping its prize and lock.
// Pressing it again while it is selected and releasing it sets it off as a
// move of its own.

#include "Game/Board/Items/Specials/cDraggingItem.h"

class cBoardPattern;

class cExtinguisherItem : public cDraggingItem {
public:
    explicit cExtinguisherItem(Engine::cView* _parent);
    // The dragging piece and the four fields below.
    cExtinguisherItem(const cExtinguisherItem& _item);
    ~cExtinguisherItem() noexcept override;

    // As a held piece; its jets and the pieces it changes answer for themselves.
    Engine::Float restFor() const override;

    // The rolling piece's settings, then "WaterFlyTime" and "ReplaceTime".
    void loadXML(Engine::iXML* xml_doc) override;
    void unclicked() override;
    void clicked() override;
    void checkTutorialShow() override;
    cExtinguisherItem* clone() override;
    void reshowTutorial() override;

    virtual const Engine::Bool& isArmed() const;
    // Idle, not held and not armed.
    virtual Engine::Bool isReadyToDrag() const;
    // The jet, the steam, the sounds and the delayed change of one piece.
    virtual void recolor(cItem& _item);
    // A valid, idle-enough plain fire piece: not busy, level 0, colour 4.
    virtual Engine::Bool canRecolor(cItem& _item);

    void destroy() override;

    // Runs the pattern around the piece's own cell.
    void extinguish(const cBoardPattern& _pattern);
    static void OnPattern(cBasicCell* _founded_cell, void* _data, void* _unused);
    // The change without effects, sounds or delay, for the grid's own destroy.
    static void silentExtingushe(const cBoardPattern& _pattern, cBasicCell* _cell);
    static void OnSilentPattern(cBasicCell* _founded_cell, void* _data, void* _unused);

    // The jet's angle in degrees for the offset from the extinguisher to the piece.
    static Engine::Float jetAngle(const Engine::Vector2& _offset);

    Engine::Bool isExtinguished() const { return extinguished; }
    Engine::Float getWaterFlyTime() const { return waterFlyTime; }
    Engine::Float getReplaceTime() const { return replaceTime; }

private:
    Engine::Bool extinguished = false;
    Engine::Bool armed = false;
    Engine::Float waterFlyTime = 0.9f;
    Engine::Float replaceTime = 1.5f;
};
