#pragma once
// The building of the last act: its stages are pictures that slide into place
// with an accelerating move and drop away after a delay of their own, each
// coming back to its place once fallen.

#include "Effects/cAnimatedControl.h"
#include "Shop/iPyramid.h"
#include "engine/Ui/cPicture.h"
#include "engine/util/Vector.h"

class cAccelerationMoveTask;
class cUpDownTask;

class cCalendar : public iPyramid {
public:
    class cBuildStage : public cAnimatedControl<Engine::cPicture>, public iPyramid::iBuildStage {
    public:
        explicit cBuildStage(cCalendar* _parent);
        ~cBuildStage() noexcept(false) override;

        // The picture, its home position, "FallDelay", then "BuildAnimation"
        // and "FallAnimation" when present.
        void loadXML(Engine::iXML* xml_doc) override;
        void build() override;
        void fall() override;

        static void onBuild(void* _stage);
        // Back home and hidden.
        static void onFall(void* _stage);

        cAccelerationMoveTask* getBuildMove() const;
        cUpDownTask* getFallUpDown() const;
        Engine::Float getFallDelay() const { return fallDelay; }
        const Engine::Vector2& getHomePosition() const { return homePosition; }

    protected:
        // No delay unless the node gives one.
        Engine::Float fallDelay = 0.0f;
        Engine::Vector2 homePosition;
    };

    explicit cCalendar(Engine::cView* _parent);
    ~cCalendar() noexcept(false) override;

    void process() override;
    void loadXML(Engine::iXML* xml_doc) override;
    void showStagesTo(const Engine::UInt& _stage) override;
    void buildNextStage() override;
    void buildStagesTo(const Engine::UInt& _stage) override;
    void crash() override;

protected:
    iBuildStage* makeStage(Engine::UInt _index, Engine::iXML* _node) override;
};
