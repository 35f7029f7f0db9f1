/*
 * Passes the stages of a module's life on to the comics screen, which is looked up through its
 * singleton at each stage and passed over if it is absent. Creation must come before running,
 * because startComics does nothing until loadScenes has built the scenes.
 */
#include "Comics/cComicsModule.h"

#include "Comics/cComics.h"

#include "engine/Ui/cScavenger.h"
#include "engine/util/ErrorCallStack.h"

using namespace Engine;

cComicsModule::cComicsModule() : cModule("Modules/ComicsModule.xml") {}

cComicsModule::~cComicsModule() noexcept {}

void cComicsModule::enabled()
{
    ENGINE_TRY
        cModule::enabled();
        if (cComics* comics = cComics::getInstance())
            comics->enable();
    ENGINE_CATCH("void cComicsModule::enabled()")
}

void cComicsModule::disabled()
{
    ENGINE_TRY
        cModule::disabled();
        if (cComics* comics = cComics::getInstance())
            comics->disable();
    ENGINE_CATCH("void cComicsModule::disabled()")
}

UInt cComicsModule::getCreationSteps() const { return 1; }

void cComicsModule::discardUnions()
{
    ENGINE_TRY
        if (cComics* comics = cComics::getInstance())
            discard(comics);
        cModule::discardUnions();
    ENGINE_CATCH("void cComicsModule::discardUnions()")
}

// Only step 0 builds the scenes, in line with the single step that getCreationSteps reports.
void cComicsModule::onCreating()
{
    ENGINE_TRY
        if (getCounter() == 0)
            if (cComics* comics = cComics::getInstance())
                comics->loadScenes();
        cModule::onCreating();
    ENGINE_CATCH("void cComicsModule::onCreating()")
}

void cComicsModule::startRunning()
{
    ENGINE_TRY
        cModule::startRunning();
        if (cComics* comics = cComics::getInstance())
            comics->startComics();
    ENGINE_CATCH("void cComicsModule::startRunning()")
}
