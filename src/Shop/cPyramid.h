#pragma once
// A pyramid of the shop screen: its stages are buttons placed relative to the
// pyramid, built with a hop and felled with another; clicking a stage offers
// a tip about building.

#include "Effects/cAnimatedControl.h"
#include "Shop/iPyramid.h"
#include "Tutorial/eTip.h"
#include "engine/Ui/cButtonPrototype.h"

class cUpDownTask;

class cPyramid : public iPyramid {
public:
    class cBuildStage : public cAnimatedControl<Engine::cButtonPrototype>, public iPyramid::iBuildStage {
    public:
        explicit cBuildStage(Engine::cView* _parent);
        ~cBuildStage() noexcept(false) override;

        // The button, then "BuildAnimation" and "FallAnimation" when present.
        void loadXML(Engine::iXML* xml_doc) override;
        void build() override;
        void fall() override;

        cUpDownTask* getBuildUpDown() const;
        cUpDownTask* getFallUpDown() const;
    };

    explicit cPyramid(Engine::cView* _parent);
    ~cPyramid() noexcept(false) override;

    void process() override;
    void loadXML(Engine::iXML* xml_doc) override;
    void showStagesTo(const Engine::UInt& _stage) override;
    void buildNextStage() override;
    void buildStagesTo(const Engine::UInt& _stage) override;
    void crash() override;

    // The end of a stage's build; the datum is the stage.
    static void onBuild(void* _stage);
    // The release handler of every stage.
    static void onStageClick(Engine::cView* _sender);
    // The tip a stage click asks for, TIP_COUNT for none: while acts remain
    // only an incomplete building offers one, afterwards every building; and
    // only while the shop takes input and nothing else is on top of it.
    static eTip stageClickTip(Engine::UInt _act, Engine::UInt _acts, Engine::Bool _buildingComplete,
                              Engine::Bool _shopEnabled, Engine::Bool _scrollVisible, Engine::Bool _tipOpen,
                              Engine::Bool _unlockPanel);

protected:
    iBuildStage* makeStage(Engine::UInt _index, Engine::iXML* _node) override;
};
