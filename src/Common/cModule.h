#pragma once
// A screen of the game: a view that loads its resources over frames, as many
// as fit in a frame's time by the engine's clock, builds its views in a fixed
// number of steps, one per frame, and tells the application when it is ready
// to run. The application drives the states; the
// module advances through loading and creation in its own `process`, feeding
// the preloader with the fraction done.

#include "engine/Ui/cView.h"

#include <list>
#include <set>
#include <vector>

namespace Engine {
class iResource;
}

enum eModuleStatus : Engine::UInt {
    MODULE_HYBERNATING = 0,
    MODULE_LOADING = 1,
    MODULE_CREATING = 2,
    MODULE_PREPARED = 3,
    MODULE_RUNNING = 4,
    MODULE_RUN_FINISHED = 5,
};

class cModule : public Engine::cView {
public:
    // Reads the module document when the path names an existing file;
    // otherwise every default stays.
    explicit cModule(const Engine::String& _path);
    ~cModule() noexcept(false) override;

    void process() override;
    Engine::Float restFor() const override { return restsAs(typeid(cModule)) ? moduleRest() : 0.0f; }
    void loadXML(Engine::iXML* xml_doc) override;

    virtual Engine::UInt getCreationSteps() const;
    // Whether its screens can be made now: a screen of a single instance that
    // an earlier run discarded in this frame is deleted only after it.
    virtual Engine::Bool canBuildNow() const { return true; }
    virtual void discardUnions();
    virtual void collectResources();
    virtual void startCreating();
    virtual void onCreating();
    virtual void onCreateFinish();
    virtual void startLoading();
    virtual void onLoading();
    virtual void onLoadFinish();
    virtual void startRunning();
    virtual void onRunFinish();
    virtual void onPrepared();
    virtual void onHybernate();

    void setStatus(const eModuleStatus _status);
    // A loading module that needs neither its resources loaded over frames
    // nor its building spread over them is built and prepared within the
    // call, so that the first frame drawn with it shows it whole; any other
    // module is left as it is.
    void buildAtOnce();
    eModuleStatus getStatus() const { return status; }
    // Starts reading the resources while another screen shows, the one that
    // comes before this module: a frame takes what fits in the time it has
    // left (`loadAhead`), nothing when it has none. What is read is the
    // module's own; its loading later passes it, or its building finds it
    // held. Only a hibernating module loads ahead, and one module at a time.
    void startLoadingAhead();
    // Gives back what was read ahead when the module does not come after all.
    void dropLoadedAhead();
    // Still reading ahead: frames must come while it does.
    Engine::Bool isLoadingAhead() const { return this == aheadModule && !aheadDone; }
    // One frame's share of the reading ahead, for the module that does it.
    static void loadAhead();
    // The module that has read ahead since it was last started or dropped, or null.
    static cModule* getModuleAhead() { return aheadModule; }
    // Adds the folder's indexed files to the present load queue, then drops
    // every entry whose resource is held already.
    void addFolder(const Engine::String& _folder, const Engine::Bool _recursive);

    // Entries passed while loading; creation steps done while creating.
    Engine::UInt getCounter() const { return counter; }
    Engine::UInt getTotal() const { return total; }
    const std::list<Engine::String>& getLoadQueue() const { return loadQueue; }
    const std::vector<Engine::String>& getResourceList() const { return resourceList; }
    const std::vector<Engine::iResource*>& getLoadedResources() const { return loadedResources; }

    // The keys of the module document; a module may change its own ShowPreload at run time.
    Engine::Bool needPreload = false;
    Engine::Bool needContinuousCtor = true;
    Engine::Bool showPreload = false;
    Engine::Bool clearUnused = true;

protected:
    // Loading and building go a step a frame.
    Engine::Float moduleRest() const
    {
        return status == MODULE_LOADING || status == MODULE_CREATING ? 0.0f : viewRest();
    }

private:
    // Every creation step left, while the module stays in creation.
    void createAllSteps();
    void addFolders(Engine::iXML* _folders);
    void addFiles(Engine::iXML* _files);
    // The preloader's progress, when one exists.
    void setProgress(Engine::Float _numerator, Engine::Float _denominator);
    void releaseLoaded();
    // The queue from the start, atlases first.
    void queueResources();
    // Loads the entry at the position when it is not held yet; true when it was read.
    Engine::Bool loadAtPosition();
    static cModule* aheadModule;
    static Engine::Bool aheadDone;
    // Takes a reference on the listed resources that another screen had loaded
    // already, so they stay while this one runs.
    void adoptListed();
    static Engine::Bool isAtlas(const Engine::String& _path);

    std::list<Engine::String> loadQueue;
    std::list<Engine::String>::iterator loadPosition = loadQueue.end();
    std::vector<Engine::String> resourceList;
    std::vector<Engine::iResource*> loadedResources;
    // The images of the atlases loaded and kept (lower case): their own entries pass.
    std::set<Engine::String> atlasPages;
    Engine::UInt counter = 0;
    Engine::UInt total = 0;
    eModuleStatus status = MODULE_HYBERNATING;
};
