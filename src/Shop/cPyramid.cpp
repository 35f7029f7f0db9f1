/*
 * Builds and fells a building whose stages are animated buttons. The pyramid makes and places the
 * stages and hands their order and progress to its iPyramid base; each stage only runs its own
 * rise or fall. When a rise ends, its task calls back into onBuild(), which lets the base finish
 * that stage. Clicks go from the stage to its parent building and on to cShopActs.
 */
#include "Shop/cPyramid.h"

#include "Common/cUpDownTask.h"
#include "Shop/cShop.h"
#include "Shop/cShopActs.h"
#include "engine/Ui/XmlChild.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/iXML.h"

using namespace Engine;

cPyramid::cBuildStage::cBuildStage(cView* _parent) : cAnimatedControl<cButtonPrototype>(_parent)
{
    // The callback receives a bare void*, and onBuild() turns it back into a cView*. The pointer
    // therefore has to be a cView* before it loses its type; passing this directly could give
    // another address.
    cView* self = this;
    buildTask = (new cUpDownTask(this))->setFinishCallback(&cPyramid::onBuild, self);
    fallTask = (new cUpDownTask(this))->hideOnFinish(this);
}

cPyramid::cBuildStage::~cBuildStage() noexcept(false) {}

cUpDownTask* cPyramid::cBuildStage::getBuildUpDown() const { return static_cast<cUpDownTask*>(buildTask); }

cUpDownTask* cPyramid::cBuildStage::getFallUpDown() const { return static_cast<cUpDownTask*>(fallTask); }

void cPyramid::cBuildStage::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cAnimatedControl<cButtonPrototype>::loadXML(xml_doc);
        iXML* node = nullptr;
        if (xml_doc->get("BuildAnimation", node) && node)
            getBuildUpDown()->loadXML(node);
        // Cleared so that a layout without "FallAnimation" cannot load the fall from the build
        // node found above.
        node = nullptr;
        if (xml_doc->get("FallAnimation", node) && node)
            getFallUpDown()->loadXML(node);
    ENGINE_CATCH("void cPyramid::cBuildStage::loadXML(iXML * xml_doc)")
}

void cPyramid::cBuildStage::build()
{
    ENGINE_TRY
        show();
        // A copy is started, and the task loaded from the layout stays as the pattern for the next
        // build.
        startAnimation(new cUpDownTask(*getBuildUpDown()));
    ENGINE_CATCH("void cPyramid::cBuildStage::build()")
}

void cPyramid::cBuildStage::fall()
{
    // Does not hide the stage here: the fall task was told in the constructor to do that at its
    // end, so the stage stays in sight while it falls.
    ENGINE_TRY
        startAnimation(new cUpDownTask(*getFallUpDown()));
    ENGINE_CATCH("void cPyramid::cBuildStage::fall()")
}

cPyramid::cPyramid(cView* _parent) : iPyramid(_parent) {}

cPyramid::~cPyramid() noexcept(false) {}

void cPyramid::process()
{
    ENGINE_TRY
        cControl::process();
    ENGINE_CATCH("void cPyramid::process()")
}

void cPyramid::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        loadBuilding(xml_doc);
    ENGINE_CATCH("void cPyramid::loadXML(iXML * xml_doc)")
}

iPyramid::iBuildStage* cPyramid::makeStage(UInt _index, iXML* _node)
{
    ENGINE_TRY
        cBuildStage* stage = new cBuildStage(this);
        stage->setIndex(_index);
        stage->loadXML(_node);
        // Stage positions in the layout are relative to the building: (30, 20) in a pyramid at
        // (100, 200) becomes (130, 220). The pyramid's own position must be set before its stages
        // are made.
        stage->setPosition(stage->getPosition() + getPosition());
        stage->setUnclickHandler(&cPyramid::onStageClick);
        return stage;
    ENGINE_CATCH("iPyramid::iBuildStage* cPyramid::makeStage(UInt _index, iXML* _node)")
}

void cPyramid::showStagesTo(const UInt& _stage)
{
    ENGINE_TRY
        showStages(_stage);
    ENGINE_CATCH("void cPyramid::showStagesTo(const UInt& _stage)")
}

void cPyramid::buildNextStage()
{
    ENGINE_TRY
        buildNext();
    ENGINE_CATCH("void cPyramid::buildNextStage()")
}

void cPyramid::buildStagesTo(const UInt& _stage)
{
    ENGINE_TRY
        buildStages(_stage);
    ENGINE_CATCH("void cPyramid::buildStagesTo(const UInt& _stage)")
}

void cPyramid::crash()
{
    ENGINE_TRY
        crashStages();
    ENGINE_CATCH("void cPyramid::crash()")
}

void cPyramid::onBuild(void* _stage)
{
    ENGINE_TRY
        cBuildStage* stage = dynamic_cast<cBuildStage*>(static_cast<cView*>(_stage));
        finishBuild(stage, "PyramidDust", stage->getIndex());
    ENGINE_CATCH("void cPyramid::onBuild(void* _stage)")
}

// Chooses the tip for a click on a stage, with TIP_COUNT for no tip. With 5 acts, act 4 and an
// unfinished building give Tip_CLICK_PYRAMID, and act 5 gives Tip_CLICK_ALL_BUILDED. A finished
// building in act 4 gives none, nor does any click while the shop is disabled or a scroll, tip or
// unlock panel is open.
eTip cPyramid::stageClickTip(UInt _act, UInt _acts, Bool _buildingComplete, Bool _shopEnabled, Bool _scrollVisible,
                             Bool _tipOpen, Bool _unlockPanel)
{
    if (_act < _acts && _buildingComplete)
        return TIP_COUNT;
    if (!_shopEnabled || _scrollVisible || _tipOpen || _unlockPanel)
        return TIP_COUNT;
    return _act < _acts ? Tip_CLICK_PYRAMID : Tip_CLICK_ALL_BUILDED;
}

void cPyramid::onStageClick(cView* _sender)
{
    ENGINE_TRY
        iPyramid* building = _sender ? dynamic_cast<iPyramid*>(_sender->getParent()) : nullptr;
        if (cShop::getInstance() && building)
            cShopActs::pyramidClick(building);
    ENGINE_CATCH("void cPyramid::onStageClick(cView* _sender)")
}
