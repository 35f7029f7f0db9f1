#include "Common/cModule.h"


#include "Common/cApplication.h"
#include "Common/cPreloader.h"
#include "Effects/cEffectsManager.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cAtlas.h"
#include "engine/resources/cResourceManager.h"
#include "engine/runtime/cLogic.h"
#include "engine/runtime/cTimer.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <set>

using namespace Engine;

namespace {

// Entries of the load queue passed between two looks at the clock: held and
// missing ones cost next to nothing.
const UInt kEntriesPerLook = 11;

// Whether the frame has time left for one more resource. Read from the
// engine's frame clock, which a test or a probe steps, so the same clock gives
// the same frames; without one, a resource a frame.
Bool frameHasTimeLeft()
{
    cTimer* timer = cTimer::getInstance();
    return timer && timer->getFrameTime() < timer->getShortestFrame();
}

void setKeepRunning(Bool _keep)
{
    if (cLogic* logic = cLogic::getInstance())
        logic->keepRunning = _keep;
}

// While a module loads and builds, its frames are not padded to the frame
// rate: each still loads one resource or takes one building step, but the next
// one follows at once instead of a sixtieth of a second later.
void setFramesPaced(Bool _paced)
{
    if (cTimer* timer = cTimer::getInstance())
        timer->setPaced(_paced);
}

Bool isBuilding(eModuleStatus _status) { return _status == MODULE_LOADING || _status == MODULE_CREATING; }

} // namespace

cModule* cModule::aheadModule = nullptr;
Bool cModule::aheadDone = false;

cModule::cModule(const String& _path) : cView(nullptr)
{
    ENGINE_TRY
        cFileManager* files = cFileManager::getInstance();
        if (!_path.empty() && files && files->isExist(_path))
            cModule::loadXML(cResourceManager::getInstance()->getXML(_path));
    ENGINE_CATCH("cModule::cModule(cView * _parent)")
}

cModule::~cModule() noexcept(false)
{
    ENGINE_TRY
        if (isBuilding(status))
            setFramesPaced(true);
        if (aheadModule == this)
            aheadModule = nullptr;
        cModule::discardUnions();
        // With clear unused off the references stay with the manager, which frees them at its end.
        loadedResources.clear();
        loadQueue.clear();
        resourceList.clear();
    ENGINE_CATCH("cModule::~cModule()")
}

void cModule::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        const iXML& node = *xml_doc;
        fromString(node[L"NeedContinuousCtor"], needContinuousCtor);
        fromString(node[L"NeedPreload"], needPreload);
        fromString(node[L"ShowPreload"], showPreload);
        fromString(node[L"ClearUnused"], clearUnused);
        iXML* group = nullptr;
        if (xml_doc->get("Folders", group) && group)
            addFolders(group);
        group = nullptr;
        if (xml_doc->get("Files", group) && group)
            addFiles(group);
    ENGINE_CATCH("void cModule::loadXML(iXML * xml_doc)")
}

void cModule::addFolders(iXML* _folders)
{
    cFileManager* files = cFileManager::getInstance();
    const UInt count = _folders->getNodeCount();
    for (UInt i = 0; i < count; ++i) {
        iXML* child = nullptr;
        if (!_folders->get(i, child) || !child)
            continue;
        String path;
        Bool recursive = false;
        fromString((*child)[L"Path"], path);
        fromString((*child)[L"Recursive"], recursive);
        if (path.empty() || !files)
            continue;
        std::list<String> names;
        files->getIndexedFilenames(path, names, recursive);
        resourceList.insert(resourceList.end(), names.begin(), names.end());
    }
}

void cModule::addFiles(iXML* _files)
{
    const UInt count = _files->getNodeCount();
    for (UInt i = 0; i < count; ++i) {
        iXML* child = nullptr;
        if (!_files->get(i, child) || !child)
            continue;
        String path;
        fromString((*child)[L"Path"], path);
        if (!path.empty())
            resourceList.push_back(path);
    }
}

UInt cModule::getCreationSteps() const { return 0; }

void cModule::setStatus(const eModuleStatus _status)
{
    ENGINE_TRY
        if (_status == status)
            return;
        if (isBuilding(_status) != isBuilding(status))
            setFramesPaced(!isBuilding(_status));
        status = _status;
        switch (_status) {
        case MODULE_HYBERNATING: onHybernate(); break;
        case MODULE_LOADING: startLoading(); break;
        case MODULE_CREATING: startCreating(); break;
        case MODULE_PREPARED: onPrepared(); break;
        case MODULE_RUNNING: startRunning(); break;
        case MODULE_RUN_FINISHED: onRunFinish(); break;
        }
    ENGINE_CATCH("void cModule::setStatus(const eModuleStatus _status)")
}

void cModule::process()
{
    ENGINE_TRY
        cView::process();
        if (status == MODULE_LOADING) {
            if (needPreload)
                onLoading();
            else
                setStatus(MODULE_CREATING);
        } else if (status == MODULE_CREATING) {
            if (needContinuousCtor)
                onCreating();
            else
                createAllSteps();
        }
    ENGINE_CATCH("void cModule::process()")
}

void cModule::createAllSteps()
{
    // Built in one go instead of a step a frame: the steps all run still, or
    // the module would show without its screens.
    const UInt steps = getCreationSteps();
    for (UInt step = 0; step <= steps && status == MODULE_CREATING; ++step)
        onCreating();
}

void cModule::buildAtOnce()
{
    ENGINE_TRY
        if (status != MODULE_LOADING || needPreload || needContinuousCtor)
            return;
        // Otherwise it is built in the next frame, still in one go.
        if (!canBuildNow())
            return;
        setStatus(MODULE_CREATING);
        createAllSteps();
    ENGINE_CATCH("void cModule::buildAtOnce()")
}

void cModule::collectResources()
{
    ENGINE_TRY
        loadQueue.clear();
        loadQueue.insert(loadQueue.end(), resourceList.begin(), resourceList.end());
    ENGINE_CATCH("void cModule::collectResources()")
}

void cModule::addFolder(const String& _folder, const Bool _recursive)
{
    ENGINE_TRY
        if (cFileManager* files = cFileManager::getInstance())
            files->getIndexedFilenames(_folder, loadQueue, _recursive);
        cResourceManager* resources = cResourceManager::getInstance();
        for (auto entry = loadQueue.begin(); entry != loadQueue.end();) {
            // The position may stand on an entry that goes.
            if (resources && resources->getLoadedResource(*entry)) {
                if (entry == loadPosition)
                    ++loadPosition;
                entry = loadQueue.erase(entry);
            } else {
                ++entry;
            }
        }
    ENGINE_CATCH("void cModule::addFolder(const String& _folder, const Bool _recursive)")
}

void cModule::setProgress(Float _numerator, Float _denominator)
{
    cPreloader* preloader = cPreloader::getInstance();
    if (!preloader)
        return;
    // Nothing to load and nothing to build is all done.
    preloader->setCurrent(_denominator > 0.0f ? _numerator / _denominator : 1.0f);
}

void cModule::startLoading()
{
    ENGINE_TRY
        // What was read ahead stays this module's; its entries pass below.
        if (aheadModule == this)
            aheadModule = nullptr;
        queueResources();
        setKeepRunning(true);
        total = static_cast<UInt>(loadQueue.size());
        enable();
        show();
        if (cPreloader* preloader = cPreloader::getInstance()) {
            if (showPreload && total > 0) {
                preloader->setCurrent(0.0f);
                preloader->show();
            } else {
                preloader->hide();
            }
        }
    ENGINE_CATCH("void cModule::startLoading()")
}

void cModule::onLoading()
{
    ENGINE_TRY
        const Float steps = static_cast<Float>(getCreationSteps());
        for (UInt passed = 0;;) {
            if (loadPosition == loadQueue.end()) {
                setProgress(static_cast<Float>(counter), static_cast<Float>(total) + steps);
                onLoadFinish();
                return;
            }
            const Bool loaded = loadAtPosition();
            ++passed;
            // Resources load while the frame has time for them; the bar moves
            // once a frame with what was done.
            if (loaded || passed >= kEntriesPerLook) {
                if (loadPosition != loadQueue.end() && frameHasTimeLeft()) {
                    passed = 0;
                    continue;
                }
                if (showPreload && total > 0)
                    setProgress(static_cast<Float>(counter), static_cast<Float>(total) + steps);
                return;
            }
        }
    ENGINE_CATCH("void cModule::onLoading()")
}

void cModule::queueResources()
{
    collectResources();
    // An atlas's image comes with the atlas: loading the atlases first lets
    // the image's own entry pass without a second decode and upload.
    std::stable_partition(loadQueue.begin(), loadQueue.end(), &cModule::isAtlas);
    loadPosition = loadQueue.begin();
    counter = 0;
}

Bool cModule::loadAtPosition()
{
    cResourceManager* resources = cResourceManager::getInstance();
    cFileManager* files = cFileManager::getInstance();
    const String& path = *loadPosition;
    Bool loaded = false;
    // Read ahead, what the screen in front holds now is taken too: that screen
    // may let it go before this module loads.
    iResource* held = resources && isLoadingAhead() ? resources->getLoadedResource(path) : nullptr;
    if (held && !atlasPages.count(path) &&
        std::find(loadedResources.begin(), loadedResources.end(), held) == loadedResources.end())
        loadedResources.push_back(held->addRef());
    if (resources && !held && !resources->isResourceLoaded(path) && !atlasPages.count(path) && files &&
        files->isExist(path)) {
        if (iResource* resource = resources->loadResource(path)) {
            loadedResources.push_back(resource);
            loaded = true;
            if (isAtlas(path))
                atlasPages.insert(toLowerAscii(cAtlas::pageOf(path)));
        }
    }
    ++loadPosition;
    ++counter;
    return loaded;
}

void cModule::startLoadingAhead()
{
    ENGINE_TRY
        if (status != MODULE_HYBERNATING || aheadModule == this)
            return;
        if (aheadModule)
            aheadModule->dropLoadedAhead();
        queueResources();
        aheadModule = this;
        aheadDone = false;
    ENGINE_CATCH("void cModule::startLoadingAhead()")
}

void cModule::dropLoadedAhead()
{
    ENGINE_TRY
        if (aheadModule != this)
            return;
        aheadModule = nullptr;
        // A module that keeps what it loads keeps this too.
        if (status != MODULE_HYBERNATING || !clearUnused)
            return;
        releaseLoaded();
        loadQueue.clear();
        loadPosition = loadQueue.end();
    ENGINE_CATCH("void cModule::dropLoadedAhead()")
}

void cModule::loadAhead()
{
    ENGINE_TRY
        cModule* module = aheadModule;
        if (!module || aheadDone)
            return;
        // The frame's own work comes first: a read starts only in the time it leaves.
        for (UInt passed = 0; module->loadPosition != module->loadQueue.end();) {
            if (passed == 0 && !frameHasTimeLeft())
                return;
            const Bool loaded = module->loadAtPosition();
            passed = loaded || passed + 1 >= kEntriesPerLook ? 0 : passed + 1;
        }
        aheadDone = true;
    ENGINE_CATCH("void cModule::loadAhead()")
}

void cModule::onLoadFinish()
{
    ENGINE_TRY
        setStatus(MODULE_CREATING);
    ENGINE_CATCH("void cModule::onLoadFinish()")
}

void cModule::startCreating() { counter = 0; }

void cModule::onCreating()
{
    ENGINE_TRY
        const UInt steps = getCreationSteps();
        if (counter >= steps) {
            onCreateFinish();
            return;
        }
        ++counter;
        if (showPreload && total > 0)
            setProgress(static_cast<Float>(counter + total), static_cast<Float>(steps + total));
    ENGINE_CATCH("void cModule::onCreating()")
}

void cModule::onCreateFinish()
{
    ENGINE_TRY
        setStatus(MODULE_PREPARED);
    ENGINE_CATCH("void cModule::onCreateFinish()")
}

void cModule::onPrepared()
{
    ENGINE_TRY
        if (showPreload) {
            if (cPreloader* preloader = cPreloader::getInstance())
                preloader->hide();
        }
        if (cApplication* application = cApplication::getInstance())
            application->onModuleLoaded(this);
    ENGINE_CATCH("void cModule::onPrepared()")
}

void cModule::startRunning()
{
    ENGINE_TRY
        setKeepRunning(false);
        if (cResourceManager* resources = cResourceManager::getInstance()) {
            adoptListed();
            // What the screen before left and this one took nothing of goes now.
            resources->releaseHeld();
            if (clearUnused)
                resources->clearResources();
        }
    ENGINE_CATCH("void cModule::startRunning()")
}

void cModule::onRunFinish()
{
    ENGINE_TRY
        disable();
    ENGINE_CATCH("void cModule::onRunFinish()")
}

void cModule::onHybernate()
{
    ENGINE_TRY
        hide();
        discardUnions();
    ENGINE_CATCH("void cModule::onHybernate()")
}

void cModule::adoptListed()
{
    cResourceManager* resources = cResourceManager::getInstance();
    const std::set<iResource*> owned(loadedResources.begin(), loadedResources.end());
    for (const String& path : loadQueue) {
        iResource* resource = resources->getLoadedResource(path);
        if (resource && !owned.count(resource) && !atlasPages.count(path))
            loadedResources.push_back(resource->addRef());
    }
}

Bool cModule::isAtlas(const String& _path)
{
    return cResourceManager::getResourceType(cFileManager::getFileExt(_path)) == RESOURCE_ATLAS;
}

void cModule::releaseLoaded()
{
    for (iResource* resource : loadedResources)
        resource->release();
    loadedResources.clear();
    atlasPages.clear();
}

void cModule::discardUnions()
{
    ENGINE_TRY
        if (!clearUnused)
            return;
        cResourceManager* resources = cResourceManager::getInstance();
        // Kept until the next screen runs: what it uses too is not read again.
        if (resources)
            resources->holdLoaded();
        releaseLoaded();
        loadQueue.clear();
        loadPosition = loadQueue.end();
        if (cEffectsManager* effects = cEffectsManager::getInstance())
            effects->freeAll();
        if (resources)
            resources->clearResources();
    ENGINE_CATCH("void cModule::discardUnions()")
}
