/*
 * Keeps an ordered list of stages and a count of how many are built. Loading creates the stages
 * hidden; after that the count moves either at once, by showing and hiding, or by starting the
 * stages' own build and fall. The count runs ahead of the picture: it rises when a build starts,
 * while the owner's callback is reached through finishBuild, which finds the building as the
 * stage's parent.
 */
#include "Shop/iPyramid.h"

#include "Common/cAnimationTask.h"
#include "Effects/cEffectsManager.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/iXML.h"

#include <algorithm>

using namespace Engine;

iPyramid::iBuildStage::~iBuildStage() noexcept(false)
{
    // Deleting a null pointer does nothing, so a stage that got no prototypes needs no check.
    delete buildTask;
    delete fallTask;
}

const UInt& iPyramid::iBuildStage::getIndex() const { return index; }

void iPyramid::iBuildStage::setIndex(const UInt& _index) { index = _index; }

iPyramid::iPyramid(cView* _parent) : cControl(_parent) {}

// The stages are child views and go with the view tree.
iPyramid::~iPyramid() noexcept(false) { stages.clear(); }

iPyramid::fOnBuildStage& iPyramid::getOnBuildStage() { return onBuildStageCallback; }

void iPyramid::setOnBuildStage(const fOnBuildStage& _callback) { onBuildStageCallback = _callback; }

const UInt& iPyramid::getBuiltStages() const { return builtStages; }

UInt iPyramid::getStagesCount() const { return static_cast<UInt>(stages.size()); }

UInt iPyramid::getStatesCount() const { return getStagesCount() + 1; }

const String& iPyramid::getFinalEffect() const { return finalEffect; }

void iPyramid::setFinalEffect(String _effect) { finalEffect = std::move(_effect); }

void iPyramid::onBuildStage(UInt _built)
{
    ENGINE_TRY
        if (onBuildStageCallback)
            onBuildStageCallback(this, _built);
    ENGINE_CATCH("void iPyramid::onBuildStage(UInt _built)")
}

void iPyramid::loadBuilding(iXML* xml_doc)
{
    ENGINE_TRY
        cControl::loadXML(xml_doc);
        iXML* group = nullptr;
        // A building without stages stays usable: the count 0 already equals the stage count, so
        // the build methods return at once.
        if (!xml_doc->get("Stages", group) || !group)
            return;
        const UInt count = group->getNodeCount();
        for (UInt i = 0; i < count; ++i) {
            iXML* node = nullptr;
            if (!group->get(i, node) || !node)
                continue;
            // The stage's index is its node's number. showStages compares this index, while the
            // other methods go by the place in the list.
            iBuildStage* stage = makeStage(i, node);
            dynamic_cast<cControl*>(stage)->hide();
            stages.push_back(stage);
        }
    ENGINE_CATCH("void iPyramid::loadBuilding(iXML * xml_doc)")
}

// The index is not checked here; callers keep it below the stage count.
cControl* iPyramid::stageControl(UInt _index) const { return dynamic_cast<cControl*>(stages[_index]); }

Bool iPyramid::isStageShown(UInt _index) const { return stageControl(_index)->isVisible(); }

void iPyramid::showStages(UInt _stage)
{
    ENGINE_TRY
        for (iBuildStage* stage : stages) {
            // With _stage 2, stages 0 and 1 are shown and the rest hidden.
            if (stage->getIndex() < _stage)
                dynamic_cast<cControl*>(stage)->show();
            else
                dynamic_cast<cControl*>(stage)->hide();
        }
        builtStages = std::min(_stage, getStagesCount());
    ENGINE_CATCH("void iPyramid::showStages(UInt _stage)")
}

// The bound has to be tested first, because isStageShown indexes the list unchecked. A stage that
// is already visible stops the call and leaves the count as it is.
void iPyramid::buildNext()
{
    ENGINE_TRY
        if (builtStages >= getStagesCount() || isStageShown(builtStages))
            return;
        iBuildStage* stage = stages[builtStages];
        ++builtStages;
        stage->build();
    ENGINE_CATCH("void iPyramid::buildNext()")
}

void iPyramid::buildStages(UInt _stage)
{
    ENGINE_TRY
        // Beyond the last stage there is nothing to build or to count.
        const UInt target = std::min(_stage, getStagesCount());
        if (target == 0 || target <= builtStages)
            return;
        // With 1 built and a target of 3, stages 1 and 2 start together and the count becomes 3. A
        // visible stage is not built again but still counts.
        const UInt from = builtStages;
        // The count is raised first: a build that reports at once sees it.
        builtStages = target;
        for (UInt i = from; i < target; ++i) {
            if (!isStageShown(i))
                stages[i]->build();
        }
    ENGINE_CATCH("void iPyramid::buildStages(UInt _stage)")
}

void iPyramid::crashStages()
{
    ENGINE_TRY
        const UInt built = std::min(builtStages, getStagesCount());
        for (UInt i = 0; i < built; ++i)
            stages[i]->fall();
        builtStages = 0;
    ENGINE_CATCH("void iPyramid::crashStages()")
}

void iPyramid::finishBuild(cControl* _stage, const char* _dust, UInt _index)
{
    ENGINE_TRY
        if (cEffectsManager* effects = cEffectsManager::getInstance()) {
            // The effect's id is the dust name with the stage's index appended. The report below
            // goes out even when no effect is found.
            if (cPyroEffect* dust = effects->createEffect<cPyroEffect>(_dust + std::to_string(_index))) {
                dust->show();
                dust->enable();
                dust->setPosition(_stage->getPosition());
                // One-shot: it discards itself at the end of its own life time.
                dust->start(true, 0.0f, nullptr, nullptr);
            }
        }
        // The index starts at 0 and the report is a number of stages, so stage 0 reports 1. It is
        // not builtStages, which may already be higher.
        if (iPyramid* building = dynamic_cast<iPyramid*>(_stage->getParent()))
            building->onBuildStage(_index + 1);
    ENGINE_CATCH("void iPyramid::finishBuild(cControl* _stage, const char* _dust, UInt _index)")
}
