#pragma once
// A building of the shop screen that rises stage by stage: it owns an ordered
// list of stages (child views), shows or hides them at once, builds them with
// an animation that ends in a dust effect and a report to the owner, and lets
// them fall again. The owner decides what is built.

#include "engine/Ui/cControl.h"

#include <vector>

class cAnimationTask;

class iPyramid : public Engine::cControl {
public:
    // Told the number of stages built each time a build animation ends.
    using fOnBuildStage = void (*)(iPyramid* _pyramid, Engine::UInt _built);

    // What every stage of a building carries besides its own control.
    class iBuildStage {
    public:
        iBuildStage() = default;
        iBuildStage(const iBuildStage&) = delete;
        iBuildStage& operator=(const iBuildStage&) = delete;
        // Deletes the two prototype tasks; running copies belong to the stage's list.
        virtual ~iBuildStage() noexcept(false);

        virtual const Engine::UInt& getIndex() const;
        virtual void setIndex(const Engine::UInt& _index);
        virtual void build() = 0;
        virtual void fall() = 0;

        cAnimationTask* getBuildTask() const { return buildTask; }
        cAnimationTask* getFallTask() const { return fallTask; }

    protected:
        Engine::UInt index = 0;
        cAnimationTask* buildTask = nullptr;
        cAnimationTask* fallTask = nullptr;
    };

    explicit iPyramid(Engine::cView* _parent);
    ~iPyramid() noexcept(false) override;

    virtual fOnBuildStage& getOnBuildStage();
    virtual void setOnBuildStage(const fOnBuildStage& _callback);
    virtual const Engine::UInt& getBuiltStages() const;
    virtual Engine::UInt getStagesCount() const;
    // One state more than stages: none built.
    virtual Engine::UInt getStatesCount() const;
    // Shows the stages below _stage at once and hides the others.
    virtual void showStagesTo(const Engine::UInt& _stage) = 0;
    // Builds the stage at the built count when it is not visible yet.
    virtual void buildNextStage() = 0;
    // Builds the hidden stages from the built count up to _stage side by side.
    virtual void buildStagesTo(const Engine::UInt& _stage) = 0;
    // Lets every built stage fall; the built count goes back to 0.
    virtual void crash() = 0;
    virtual const Engine::String& getFinalEffect() const;
    virtual void setFinalEffect(Engine::String _effect);
    virtual void onBuildStage(Engine::UInt _built);

    iBuildStage* getStage(Engine::UInt _index) const { return stages[_index]; }

protected:
    // The control's own load, then one stage from every child of "Stages", in
    // order, hidden.
    void loadBuilding(Engine::iXML* xml_doc);
    // A new stage of the building's kind with its index, loaded from the node.
    virtual iBuildStage* makeStage(Engine::UInt _index, Engine::iXML* _node) = 0;
    // Stage i's control; every stage kind is a control.
    Engine::cControl* stageControl(Engine::UInt _index) const;
    // The stage and its parent both visible.
    Engine::Bool isStageShown(Engine::UInt _index) const;
    void showStages(Engine::UInt _stage);
    void buildStages(Engine::UInt _stage);
    void buildNext();
    void crashStages();
    // Starts the one-shot dust effect of that id at the stage, when the
    // registry has it, then reports the stage as built.
    static void finishBuild(Engine::cControl* _stage, const char* _dust, Engine::UInt _index);

    fOnBuildStage onBuildStageCallback = nullptr;
    std::vector<iBuildStage*> stages;
    Engine::UInt builtStages = 0;
    Engine::String finalEffect;
};
