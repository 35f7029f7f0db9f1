/*
 * Runs a building whose stages are animated pictures, leaving the sequence of stages to the
 * functions inherited from iPyramid. loadBuilding, showStages, buildNext, buildStages and
 * crashStages do the shared work, and the public overrides here forward to them. Each stage keeps
 * one move for building and one for falling, loaded from its node, and plays copies of them. When
 * a move ends, a static callback gets the stage back and either reports it as built or puts it
 * back in place, hidden.
 */
#include "Shop/cCalendar.h"

#include "Common/cAccelerationMoveTask.h"
#include "Common/cUpDownTask.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

cCalendar::cBuildStage::cBuildStage(cCalendar* _parent) : cAnimatedControl<cPicture>(_parent)
{
    // The callbacks receive a void pointer and cast it to cView first, so it must be handed over
    // as a cView: the stage has several bases, and their addresses may differ.
    cView* self = this;
    buildTask = (new cAccelerationMoveTask(this))->setFinishCallback(&cBuildStage::onBuild, self);
    fallTask = (new cUpDownTask(this))->setFinishCallback(&cBuildStage::onFall, self);
}

cCalendar::cBuildStage::~cBuildStage() noexcept(false) {}

cAccelerationMoveTask* cCalendar::cBuildStage::getBuildMove() const
{
    // The static cast holds only because the constructor stores exactly this type in buildTask;
    // the same goes for fallTask below.
    return static_cast<cAccelerationMoveTask*>(buildTask);
}

cUpDownTask* cCalendar::cBuildStage::getFallUpDown() const { return static_cast<cUpDownTask*>(fallTask); }

void cCalendar::cBuildStage::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cAnimatedControl<cPicture>::loadXML(xml_doc);
        // Must follow the base class's loading, which reads the picture's own layout, so that home
        // is the loaded place.
        homePosition = getPosition();
        DocumentNumbers::readWithin(xml_doc, L"FallDelay", fallDelay, 0.0f, 10.0f, "Calendar");
        iXML* node = nullptr;
        if (xml_doc->get("BuildAnimation", node) && node)
            getBuildMove()->loadXML(node);
        // Cleared so that the build node cannot be taken for the fall node when the second lookup
        // finds nothing.
        node = nullptr;
        if (xml_doc->get("FallAnimation", node) && node)
            getFallUpDown()->loadXML(node);
    ENGINE_CATCH("void cCalendar::cBuildStage::loadXML(iXML * xml_doc)")
}

void cCalendar::cBuildStage::build()
{
    ENGINE_TRY
        show();
        // Starts a copy, so the loaded move stays unchanged for the next build.
        startAnimation(new cAccelerationMoveTask(*getBuildMove()));
    ENGINE_CATCH("void cCalendar::cBuildStage::build()")
}

void cCalendar::cBuildStage::fall()
{
    ENGINE_TRY
        cUpDownTask* task = new cUpDownTask(*getFallUpDown());
        // The delay goes on the copy. Stages with delays of 0 and 0.5, told to fall together,
        // leave one after the other.
        task->setDelay(fallDelay);
        startAnimation(task);
    ENGINE_CATCH("void cCalendar::cBuildStage::fall()")
}

void cCalendar::cBuildStage::onBuild(void* _stage)
{
    ENGINE_TRY
        cBuildStage* stage = dynamic_cast<cBuildStage*>(static_cast<cView*>(_stage));
        finishBuild(stage, "CalendarDust", stage->getIndex());
    ENGINE_CATCH("void cCalendar::cBuildStage::onBuild(void* _stage)")
}

void cCalendar::cBuildStage::onFall(void* _stage)
{
    ENGINE_TRY
        cBuildStage* stage = dynamic_cast<cBuildStage*>(static_cast<cView*>(_stage));
        // build() sets no position itself, so the stage has to be back home before it is shown
        // again.
        stage->setPosition(stage->homePosition);
        stage->hide();
    ENGINE_CATCH("void cCalendar::cBuildStage::onFall(void* _stage)")
}

cCalendar::cCalendar(cView* _parent) : iPyramid(_parent) {}

cCalendar::~cCalendar() noexcept(false) {}

void cCalendar::process()
{
    ENGINE_TRY
        cControl::process();
    ENGINE_CATCH("void cCalendar::process()")
}

void cCalendar::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        loadBuilding(xml_doc);
    ENGINE_CATCH("void cCalendar::loadXML(iXML * xml_doc)")
}

iPyramid::iBuildStage* cCalendar::makeStage(UInt _index, iXML* _node)
{
    ENGINE_TRY
        cBuildStage* stage = new cBuildStage(this);
        // onBuild later passes this index to finishBuild to tell which stage is done.
        stage->setIndex(_index);
        stage->loadXML(_node);
        return stage;
    ENGINE_CATCH("iPyramid::iBuildStage* cCalendar::makeStage(UInt _index, iXML* _node)")
}

void cCalendar::showStagesTo(const UInt& _stage)
{
    ENGINE_TRY
        showStages(_stage);
    ENGINE_CATCH("void cCalendar::showStagesTo(const UInt& _stage)")
}

void cCalendar::buildNextStage()
{
    ENGINE_TRY
        buildNext();
    ENGINE_CATCH("void cCalendar::buildNextStage()")
}

void cCalendar::buildStagesTo(const UInt& _stage)
{
    ENGINE_TRY
        buildStages(_stage);
    ENGINE_CATCH("void cCalendar::buildStagesTo(const UInt& _stage)")
}

void cCalendar::crash()
{
    ENGINE_TRY
        crashStages();
    ENGINE_CATCH("void cCalendar::crash()")
}
