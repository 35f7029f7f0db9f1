#pragma once
// The count-down before play: one frame of the picture per number, each
// growing from half to full size in "TimePerNumber" seconds while the level's
// time bar flares; after the last number it calls back once and hides.

#include "Effects/cDynamicControl.h"

#include "engine/Ui/cPicture.h"

class cStartLevelCounter : public cDynamicControl<Engine::cPicture> {
public:
    using PARENT_CLASS = cDynamicControl<Engine::cPicture>;
    using fCallback = void (*)(void* _data);

    explicit cStartLevelCounter(Engine::cView* _parent);
    void loadXML(Engine::iXML* xml_doc) override;

    // Without a callback the one stored before stays.
    virtual void start(fCallback _callback, void* _data);
    virtual void finish();

    const Engine::Float& getTimePerNumber() const { return timePerNumber; }

private:
    static void onResizeEnd(PARENT_CLASS* _self);
    // The frame at half the base size, growing to the full size.
    void showNumber(Engine::UInt _frame);
    static void flareTimeBar();

    fCallback endCallback = nullptr;
    void* userData = nullptr;
    Engine::Float timePerNumber = 1.0f;
};
