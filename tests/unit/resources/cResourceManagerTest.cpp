#include "engine/resources/cResourceManager.h"

#include "unit/resources/StandInKinds.h"
#include "unit/support/FailureText.h"

#include "engine/util/cString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Engine;
using TestSupport::failureOf;
using StandIn::builds;
using StandIn::events;

namespace {

using Getter = iResource* (cResourceManager::*)(const String&);

class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both containers are function statics that outlive a test; old entries would upset
        // builds() and the event comparisons.
        events().clear();
        StandIn::atlasSizes().clear();
        manager = std::make_unique<cResourceManager>();
        StandIn::install(*manager);
    }
    // The manager's end destroys listed resources even when they are still referenced, so a test
    // may finish without releasing them.
    void TearDown() override { manager.reset(); }

    // Gives every reference back: true when the last one brought the count to zero.
    static bool releaseTimes(iResource* resource, int times)
    {
        bool last = false;
        for (int i = 0; i < times; ++i)
            last = resource->release();
        return last;
    }

    std::unique_ptr<cResourceManager> manager;
};

// The getter lowers the path before the lookup, so both requests meet at one key: the first builds
// with count 1, the second raises it to 2. The releases then go 2 to 1 (false) and 1 to 0 (true).
// builds() matches the whole key, so the texture's atlas "data/tex.png>null_atlas" is not counted.
TEST_F(ResourceManagerTest, PathsDifferingOnlyInCaseShareOneResource)
{
    iResource* first = manager->getTexture("Data/Tex.PNG");
    iResource* second = manager->getTexture("data/tex.png");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->getName(), "data/tex.png");
    EXPECT_EQ(builds("data/tex.png"), 1);
    EXPECT_FALSE(first->release()) << "the count was 2";
    EXPECT_TRUE(first->release());

    // Only the letters change: spaces, dots and separators are kept as they are.
    EXPECT_EQ(manager->getSound("Sfx/My Sound..WAV")->getName(), "sfx/my sound..wav");
    // getLoadedResource lowers its argument as the getters do, unlike isResourceLoaded.
    EXPECT_EQ(manager->getLoadedResource("SFX/MY SOUND..WAV")->getName(), "sfx/my sound..wav");
}

TEST_F(ResourceManagerTest, AskingForAnotherKindUnderTheSameKeyFails)
{
    // Failure texts list the outermost call first and the message last; these are the inner two
    // lines shared by the getters that go through getResource.
    const std::string wrong = "iResource* cResourceManager::getResource(const String& path)\n"
                              "Wrong resource type.";
    // The first getter builds the resource, the second asks for the same key as another kind and
    // must fail with exactly this text.
    struct Case {
        Getter first;
        Getter second;
        std::string failure;
    };
    const Case cases[] = {
        // The atlas and sound getters report under their neighbours' texts.
        {&cResourceManager::getSound, &cResourceManager::getAtlas,
         "iResource* cResourceManager::getTexture(const String& path)\n" + wrong},
        {&cResourceManager::getTexture, &cResourceManager::getSound,
         "iResource* cResourceManager::getFont(const String& _path)\n" + wrong},
        {&cResourceManager::getSound, &cResourceManager::getFont,
         "iResource* cResourceManager::getFont(const String& _path)\n" + wrong},
        {&cResourceManager::getAtlas, &cResourceManager::getTexture,
         "iResource* cResourceManager::getTexture(const String& path)\n" + wrong},
        {&cResourceManager::getMesh, &cResourceManager::getAnimation,
         "iResource* cResourceManager::getAnimation(const String& path)\n" + wrong},
        {&cResourceManager::getFont, &cResourceManager::getShader,
         "iResource* cResourceManager::getShader(const String& path)\n" + wrong},
        // The mesh getter looks up by itself.
        {&cResourceManager::getAnimation, &cResourceManager::getMesh,
         "iResource* cResourceManager::getMesh(const String& path)\nWrong resource type."},
    };
    int index = 0;
    for (const Case& c : cases) {
        // Each case gets its own key, clash0.bin, clash1.bin and so on. The extension plays no
        // part here, since a getter called directly settles the kind.
        const String path = "clash" + std::to_string(index++) + ".bin";
        iResource* held = (manager.get()->*c.first)(path);
        EXPECT_EQ(failureOf([&] { (manager.get()->*c.second)(path); }), c.failure) << path;
        EXPECT_EQ(manager->getLoadedResource(path), held);
        // The count must still be 1 here; had the failed request raised it to 2, this release
        // would return false.
        EXPECT_TRUE(held->release()) << "the clash added no reference: " << path;
    }
}

// The release brings the count to 0 and queues the texture, and the new request raises it to 1
// again. The clean-up must therefore look at the count and spare what is back in use.
TEST_F(ResourceManagerTest, ReleasedResourceSurvivesARequestWithinTheFrame)
{
    iResource* texture = manager->getTexture("a.png");
    EXPECT_TRUE(texture->release());
    EXPECT_EQ(manager->getTexture("A.png"), texture);
    manager->clearResources();
    EXPECT_EQ(builds("a.png"), 1);
    EXPECT_TRUE(manager->isResourceLoaded("a.png"));

    EXPECT_TRUE(texture->release());
    EXPECT_TRUE(manager->isResourceLoaded("a.png")) << "waits for the end of the frame";
    manager->clearResources();
    EXPECT_FALSE(manager->isResourceLoaded("a.png"));
    // The texture's destructor gives back its atlas, so the atlas goes in the same clean-up and
    // writes the last event.
    EXPECT_EQ(events().back(), "-a.png>null_atlas");

    manager->getTexture("a.png")->release();
    EXPECT_EQ(builds("a.png"), 2) << "a new object after the clean-up";
}

// Each frame holds one reference on the shared atlas: 2 at first, 1 once play is destroyed, 0 once
// stop is. That last step happens while clearResources is running, so it must also take what joins
// the queue meanwhile.
TEST_F(ResourceManagerTest, OneClearTakesATextureAndThenItsAtlas)
{
    iResource* play = manager->getTexture("ui/buttons.atlas:play");
    iResource* stop = manager->getTexture("ui/buttons.atlas:stop");
    EXPECT_EQ(builds("ui/buttons.atlas"), 1) << "frames of one atlas share it";
    play->release();
    manager->clearResources();
    EXPECT_TRUE(manager->isResourceLoaded("ui/buttons.atlas")) << "stop still holds it";

    events().clear();
    stop->release();
    manager->clearResources();
    // The stop frame releases the atlas before its own "-" event is written. The atlas still comes
    // second because a release under a manager queues it instead of destroying it at once.
    EXPECT_EQ(events(), (std::vector<std::string>{"-ui/buttons.atlas:stop", "-ui/buttons.atlas"}));
    // Starts with an entry so that an empty result proves getResourceList clears the set it is
    // given.
    std::set<String> left{"not emptied"};
    manager->getResourceList(left);
    EXPECT_TRUE(left.empty());
}

TEST_F(ResourceManagerTest, LoadResourcePicksTheGetterByExtension)
{
    struct Case {
        const char* path;
        Int type; // -1: nothing is loaded
    };
    const Case cases[] = {
        {"music/theme.ogg", RESOURCE_SOUND},  {"sfx/click.wav", RESOURCE_SOUND},
        {"ui/Logo.PNG", RESOURCE_TEXTURE},    {"ui/back.jpg", RESOURCE_TEXTURE},
        {"ui/back.png565", RESOURCE_TEXTURE}, {"ui/back.dds", RESOURCE_TEXTURE},
        {"ui/sheet.atlas", RESOURCE_ATLAS},   {"fonts/main.fnt", RESOURCE_FONT},
        {"fx/glow.vsh", RESOURCE_SHADER},     {"models/gem.mesh", RESOURCE_MESH},
        {"models/gem.anim", RESOURCE_ANIMATION},
        {"readme.txt", -1}, {"dir.old/file", -1}, {"noextension", -1}, {"ui/back.png8", -1},
    };
    for (const Case& c : cases) {
        iResource* resource = manager->loadResource(c.path);
        if (c.type < 0) {
            EXPECT_EQ(resource, nullptr) << c.path;
            // A path of no known kind must return null without throwing and leave no entry behind.
            EXPECT_EQ(manager->getLoadedResource(c.path), nullptr) << c.path;
            continue;
        }
        ASSERT_NE(resource, nullptr) << c.path;
        EXPECT_EQ(resource->getType(), c.type) << c.path;
        resource->release();
    }
    // For "dir.old/file" the text after the last dot is "old/file", which matches no kind, so a
    // dot in a folder name loads nothing.
    EXPECT_EQ(cResourceManager::getResourceType("old/file"), RESOURCE_OTHER);
    EXPECT_EQ(cResourceManager::getResourceType("xml"), RESOURCE_XML);
    EXPECT_EQ(cResourceManager::getResourceType("PNG"), RESOURCE_OTHER) << "callers lower it";
}

// The text begins with the getter's line, with none for loadResource above it. The key in the
// message is already lowered, as the kind's constructor receives it that way.
TEST_F(ResourceManagerTest, LoadResourceAddsNoLineOfItsOwnToAFailure)
{
    EXPECT_EQ(failureOf([&] { manager->loadResource("Sfx/Missing.wav"); }),
              "iResource* cResourceManager::getFont(const String& _path)\n"
              "iResource* cResourceManager::getResource(const String& path)\n"
              "cKind::cKind(const String& key)\n"
              "Can't read \"sfx/missing.wav\".");
    EXPECT_FALSE(manager->isResourceLoaded("sfx/missing.wav")) << "nothing registered";
    EXPECT_NE(failureOf([&] { manager->getSound("sfx/missing.wav"); }), "<no failure>")
        << "the next request tries again";
}

TEST_F(ResourceManagerTest, AKindWithoutFactoryFailsAndRegistersNothing)
{
    // getInstance returns the fixture's manager, so this takes away a factory that SetUp
    // installed. Null is accepted for a valid kind, and the gap shows at the next request.
    cResourceManager::getInstance()->setFactory(RESOURCE_ANIMATION, nullptr);
    EXPECT_EQ(failureOf([&] { manager->getAnimation("a.anim"); }),
              "iResource* cResourceManager::getAnimation(const String& path)\n"
              "iResource* cResourceManager::getResource(const String& path)\n"
              "No resource kind of type 6 is installed.");
    EXPECT_FALSE(manager->isResourceLoaded("a.anim"));
    // Types without a factory slot are refused with a String, whether they are known kinds such as
    // RESOURCE_XML or numbers out of range.
    for (Int type : {Int(RESOURCE_XML), 7, Int(RESOURCE_OTHER), 10, -1})
        EXPECT_THROW(manager->setFactory(type, &makeResource<StandIn::cKind<RESOURCE_FONT>>), String)
            << type;
}

// The getters and getLoadedResource lower their path, but isResourceLoaded, unloadUselessResource
// and removeResourceFromList compare it as given. Callers of those three must pass the lowered
// key.
TEST_F(ResourceManagerTest, ExactKeyOperationsDoNotLowerTheirPath)
{
    iResource* sound = manager->getSound("Sfx/A.wav");
    EXPECT_FALSE(manager->isResourceLoaded("Sfx/A.wav"));
    EXPECT_TRUE(manager->isResourceLoaded("sfx/a.wav"));

    manager->unloadUselessResource("Sfx/A.wav");
    manager->removeResourceFromList("Sfx/A.wav");
    EXPECT_EQ(manager->getLoadedResource("sfx/a.wav"), sound) << "upper case found nothing";

    manager->unloadUselessResource("sfx/a.wav");
    EXPECT_FALSE(sound->isReferenced()) << "one reference given back";
    // The count is already 0, so this call must do nothing; the getSound below then brings it back
    // to 1.
    manager->unloadUselessResource("sfx/a.wav");
    EXPECT_EQ(manager->getSound("sfx/a.wav"), sound) << "not released below zero";

    // Only the entry goes. The object lives on with its count of 1, and its holder still has to
    // release it.
    manager->removeResourceFromList("sfx/a.wav");
    EXPECT_FALSE(manager->isResourceLoaded("sfx/a.wav"));
    EXPECT_EQ(events().back(), "+sfx/a.wav") << "forgotten, not destroyed";
    EXPECT_EQ(failureOf([&] { manager->getResourceName(sound); }),
              "const String& cResourceManager::getResourceName(const iResource* resource)\n"
              "Unknown resource.");
    manager->getSound("sfx/a.wav")->release();
    EXPECT_EQ(builds("sfx/a.wav"), 2) << "the next request builds anew";

    sound->release();
    manager->clearResources();
    EXPECT_EQ(events().back(), "-sfx/a.wav") << "the forgotten one still goes when released";
}

// A resource taken off the list has no entry when the clean-up destroys it. The clean-up must then
// remove no other entry, here that of the unnamed sound.
TEST_F(ResourceManagerTest, DestroyingAForgottenResourceLeavesTheEmptyKeyAlone)
{
    iResource* unnamed = manager->getSound("");
    iResource* forgotten = manager->getSound("x.wav");
    manager->removeResourceFromList("x.wav");
    forgotten->release();
    manager->clearResources();
    EXPECT_EQ(manager->getLoadedResource(""), unnamed);
    unnamed->release();
}

TEST_F(ResourceManagerTest, NamesAndListsComeFromTheTables)
{
    iResource* font = manager->getFont("Fonts/Main.fnt");
    iResource* sound = manager->getSound("b.wav");
    EXPECT_EQ(manager->getResourceName(font), "fonts/main.fnt");
    // The stale entry must vanish, as the list replaces the set's contents; the names in it are
    // the lowered keys.
    std::set<String> list{"stale"};
    manager->getResourceList(list);
    EXPECT_EQ(list, (std::set<String>{"b.wav", "fonts/main.fnt"}));
    EXPECT_EQ(manager->getLoadedResource("FONTS/main.FNT"), font);
    EXPECT_EQ(manager->getLoadedResource("nothing.fnt"), nullptr);
    EXPECT_TRUE(font->release()) << "getLoadedResource added no reference";
    sound->release();
}

// Textures, atlases, shaders and meshes get the hooks; fonts, sounds and animations do not.
// gone.png is off the list and gets none itself, but its atlas is still listed and held, which
// makes five resources.
TEST_F(ResourceManagerTest, DeviceHooksReachTheHandedOutGraphicsKinds)
{
    manager->getTexture("t.png");
    manager->getShader("s.vsh");
    manager->getMesh("m.mesh");
    manager->getFont("f.fnt");
    manager->getSound("w.wav");
    manager->getAnimation("a.anim");
    iResource* gone = manager->getTexture("gone.png");
    manager->removeResourceFromList("gone.png");
    events().clear();

    manager->preResetGraphics();
    std::vector<std::string> pre = events();
    // Sorted so that the test does not depend on the order in which the manager visits the kinds.
    std::sort(pre.begin(), pre.end());
    EXPECT_EQ(pre, (std::vector<std::string>{"pre gone.png>null_atlas", "pre m.mesh", "pre s.vsh",
                                             "pre t.png", "pre t.png>null_atlas"}));
    events().clear();
    manager->restoreGraphics();
    EXPECT_EQ(events().size(), 5u);

    events().clear();
    manager->refresh();
    // refresh touches atlases alone and finishes each one, pre then update, before the next.
    EXPECT_EQ(events(), (std::vector<std::string>{"pre gone.png>null_atlas", "update gone.png>null_atlas",
                                                  "pre t.png>null_atlas", "update t.png>null_atlas"}));
    // Taken off the list, the texture is its holder's to give back.
    gone->release();
}

// The queue is emptied first, so d.anim leads although its key sorts last. The other kinds follow
// by key, referenced or not. Atlases come last because a texture's destructor still calls release
// on its atlas.
TEST_F(ResourceManagerTest, ShutdownDestroysOthersByKeyThenTheAtlasesTheyLeft)
{
    manager->getSound("c.wav");
    manager->getTexture("b.png");
    manager->getMesh("a.mesh");
    manager->getAnimation("d.anim")->release(); // waits in the queue
    events().clear();
    manager.reset();
    EXPECT_EQ(events(), (std::vector<std::string>{"-d.anim", "-a.mesh", "-b.png", "-c.wav",
                                                  "-b.png>null_atlas"}));
    EXPECT_FALSE(cResourceManager::exists());
}

TEST_F(ResourceManagerTest, ResourceDestroyedWhileQueuedIsDestroyedOnce)
{
    // The mesh goes first by key and gives back the last reference on z.png,
    // which is then queued and also destroyed by key.
    manager->getMesh("m.mesh|z.png");
    // The mesh holds one reference and this request makes two; the release leaves the mesh's own.
    // Destroying the mesh then takes z.png to 0 and queues it while the walk by key has yet to
    // reach it, so it must leave the queue when destroyed.
    manager->getTexture("z.png")->release();
    events().clear();
    manager.reset();
    EXPECT_EQ(events(), (std::vector<std::string>{"-m.mesh|z.png", "-z.png", "-z.png>null_atlas"}));
}

TEST_F(ResourceManagerTest, ASecondManagerIsRefused)
{
    try {
        cResourceManager second;
        FAIL() << "a second manager was made";
    } catch (const char* text) {
        // The refusal is thrown as a plain text, not as a String, so a handler for String would
        // miss it.
        EXPECT_STREQ(text, "Object already exist.");
    }
    // The refused object must not disturb the registered instance on its way out.
    EXPECT_EQ(cResourceManager::getInstance(), manager.get());
}

} // namespace
