// The effect registry: prototypes built once per id from "Effects/Effects.xml",
// hidden and enabled copies, null entries, the switches, freeAll and the class
// each prototype was built as.

#include "unit/Ui/ScriptedParticleKit.h"
#include "unit/support/FailureText.h"

#include "Effects/cDynamicControl.h"
#include "Effects/cEffectsManager.h"
#include "Game/Board/Effects/cBombEffect.h"
#include "Game/Board/Effects/cSimpleMatchEffect.h"
#include "engine/particles/PyroReader.h"
#include "engine/util/Conversions.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"
#include "tools/pyro/PyroDescription.h"
#include "tools/pyro/PyroWriter.h"
#include "unit/support/LiveViews.h"

#include <set>

using namespace Engine;
using namespace PyroTest;
using TestSupport::failureOf;
namespace fs = std::filesystem;

namespace {

// These tallies cover prototypes and copies alike and are global because the registry constructs
// the objects itself, leaving a test no other place to hook in a counter.
struct sCounts {
    int made = 0;
    int loaded = 0;
    int deleted = 0;
};
sCounts counts;

// A stand-alone effect class for the registry to build: the constructor from a parent serves the
// prototype, the copy constructor serves each request, and both add to counts.made.
class CountingEffect : public cControl {
public:
    explicit CountingEffect(cView* _parent) : cControl(_parent) { ++counts.made; }
    CountingEffect(const CountingEffect& _prototype) : cControl(_prototype) { ++counts.made; }
    ~CountingEffect() override { ++counts.deleted; }
    void loadXML(iXML* _xml) override
    {
        // Counted before the base class reads the element, so an element that is refused below
        // still counts as loaded.
        ++counts.loaded;
        cControl::loadXML(_xml);
        // The refusal comes when the object has already been constructed and attached to its
        // parent, which is what leaves a half-built prototype behind.
        if ((*_xml)[L"fail"] == L"1")
            throw "the effect refuses its element";
    }
};

// Adds no behaviour. It exists to be a different type, so that a prototype built as CountingEffect
// can be asked for under the wrong class.
class OtherEffect : public CountingEffect {
public:
    using CountingEffect::CountingEffect;
};

class Registry : public PyroFixture {
protected:
    // The elements cover four situations: a plain control, a particle effect, one whose loadXML
    // throws, and a repeated name. The two Glow sizes differ so that a copy's size tells which
    // element was read.
    void putMoreData() override
    {
        if (withDocument)
            putData("effects/effects.xml", "<Effects>\n"
                                           "  <Glow size=\"4,4\"/>\n"
                                           "  <Spark pyro_file=\"fx/spark.pyro\" LiveTime=\"1\"/>\n"
                                           "  <Broken fail=\"1\"/>\n"
                                           "  <Glow size=\"9,9\"/>\n"
                                           "</Effects>\n");
    }
    void SetUp() override
    {
        // The counters outlive each test, and views deleted while the previous test was torn down
        // still add to them, so they are cleared before anything is built.
        counts = sCounts();
        PyroFixture::SetUp();
        // Constructing the registry already needs the document, so this has to come after the base
        // SetUp.
        if (withDocument)
            registry = std::make_unique<cEffectsManager>();
    }
    void TearDown() override
    {
        // Destroyed while the base fixture is still up, the reverse of the order in SetUp.
        registry.reset();
        PyroFixture::TearDown();
    }

    bool withDocument = true;
    std::unique_ptr<cEffectsManager> registry;
};

class RegistryWithoutDocument : public Registry {
protected:
    // The flag is set in the constructor because SetUp reads it, both for the document and for
    // building the registry.
    RegistryWithoutDocument() { withDocument = false; }
};

// The shipped effects document and particle files in the test's data folder.
class ShippedEffects : public Registry {
protected:
    // Keeps the fixture from building a registry of its own: only one may exist at a time, and the
    // test constructs it itself.
    ShippedEffects() { withDocument = false; }
    void putMoreData() override
    {
        for (const char* folder : {"effects", "fonts", "particles", "textures"})
            fs::copy(fs::path(SHIPPED_DATA_DIR) / folder, data / folder, fs::copy_options::recursive);
    }
};

} // namespace

TEST_F(Registry, ThePrototypeIsBuiltOnceAndEveryRequestGetsAHiddenEnabledCopyUnderTheRoot)
{
    CountingEffect* first = registry->createEffect<CountingEffect>("Glow");
    CountingEffect* second = registry->createEffect<CountingEffect>("Glow");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(counts.loaded, 1);
    // One prototype plus two copies. The prototype is a constructed object too, so two requests
    // make three.
    EXPECT_EQ(counts.made, 3);
    cView* prototype = registry->getPrototype("Glow");
    for (CountingEffect* copy : {first, second}) {
        EXPECT_NE(copy, prototype);
        EXPECT_EQ(copy->getParent(), registry->getRootView());
        EXPECT_FALSE(copy->isVisible());
        EXPECT_TRUE(copy->isEnabled());
        EXPECT_EQ(copy->getSize(), Vector2(4.0f, 4.0f)) << "the first element of a name counts";
    }
    EXPECT_FALSE(prototype->isVisible());
    EXPECT_TRUE(prototype->isEnabled());

    registry->prepareEffect<CountingEffect>("Glow");
    EXPECT_EQ(counts.loaded, 1) << "a prepared id reads nothing again";
}

// A null entry does not stop later attempts: every request builds an object again, finds no
// element for it and discards it. That is why the made and deleted counts both equal the request
// number.
TEST_F(Registry, AnIdWithoutAnElementAnswersNullEachTimeAndKeepsOneNullEntry)
{
    for (int request = 1; request <= 2; ++request) {
        EXPECT_EQ(registry->createEffect<CountingEffect>("Nowhere"), nullptr);
        EXPECT_EQ(counts.made, request);
        // Deletion is deferred, so the discarded object is only gone once a frame has run.
        frame(0.0f);
        EXPECT_EQ(counts.deleted, request) << "the object built for the request is discarded";
    }
    EXPECT_TRUE(registry->hasEntry("Nowhere"));
    EXPECT_EQ(registry->getPrototype("Nowhere"), nullptr);
    // The element is looked up before loadXML is called, so a missing one never reaches the
    // effect.
    EXPECT_EQ(counts.loaded, 0);
}

// The two switches differ in reach. Disabling the registry blocks both calls and leaves no entry,
// while turning off preparation on demand only keeps createEffect from building a prototype; an
// explicit prepareEffect still does.
TEST_F(Registry, TheSwitchesStopCreationAndPreparation)
{
    registry->setEnabled(false);
    EXPECT_EQ(registry->createEffect<CountingEffect>("Glow"), nullptr);
    registry->prepareEffect<CountingEffect>("Glow");
    EXPECT_FALSE(registry->hasEntry("Glow"));
    EXPECT_EQ(counts.made, 0);

    registry->setEnabled(true);
    registry->setPrepareOnDemand(false);
    EXPECT_EQ(registry->createEffect<CountingEffect>("Glow"), nullptr);
    // The failed request leaves an entry with no prototype behind, and that entry must not keep
    // the later prepareEffect from filling it.
    EXPECT_TRUE(registry->hasEntry("Glow"));
    EXPECT_EQ(counts.made, 0);
    registry->prepareEffect<CountingEffect>("Glow");
    CountingEffect* copy = registry->createEffect<CountingEffect>("Glow");
    EXPECT_NE(copy, nullptr);
    EXPECT_EQ(counts.loaded, 1);
}

TEST_F(Registry, FreeAllDropsThePrototypesAndTheRootAndRebuildsOnTheNextRequest)
{
    cView keeper;
    CountingEffect* kept = registry->createEffect<CountingEffect>("Glow");
    // Moving the copy under another parent takes it out of the old root's subtree, so freeAll must
    // not touch it. The copy in left stays under the root and goes with it.
    kept->setParent(&keeper);
    CountingEffect* left = registry->createEffect<CountingEffect>("Glow");
    cView* oldRoot = registry->getRootView();
    cView* oldPrototype = registry->getPrototype("Glow");

    registry->freeAll();
    EXPECT_FALSE(registry->hasEntry("Glow"));
    EXPECT_NE(registry->getRootView(), oldRoot);
    EXPECT_TRUE(registry->getRootView()->isVisible());
    EXPECT_TRUE(registry->getRootView()->isEnabled());
    EXPECT_TRUE(viewLivesAt(oldRoot)) << "deleted after the frame, not at once";
    frame(0.0f);
    // The pointers may dangle by now, so they serve only as addresses to look up and must not be
    // dereferenced.
    for (cView* gone : {oldRoot, oldPrototype, static_cast<cView*>(left)})
        EXPECT_FALSE(viewLivesAt(gone));
    EXPECT_TRUE(viewLivesAt(kept));

    EXPECT_NE(registry->createEffect<CountingEffect>("Glow"), nullptr);
    // The element is read a second time, because freeAll dropped the prototype made from the first
    // reading.
    EXPECT_EQ(counts.loaded, 2);
    // The moved copy is no longer under the registry's root, so the test deletes it, before keeper
    // goes out of scope.
    delete kept;
}

// The class named by the first preparation is fixed for the id. Even a class derived from it is
// refused, and the refused requests neither replace the prototype nor build another, so the
// original class still gets its copy at the end.
TEST_F(Registry, AnIdAskedAsAnotherClassAnswersNullAndIsLogged)
{
    registry->prepareEffect<CountingEffect>("Glow");
    EXPECT_EQ(registry->createEffect<OtherEffect>("Glow"), nullptr);
    registry->prepareEffect<OtherEffect>("Glow");
    EXPECT_EQ(registry->createEffect<OtherEffect>("Glow"), nullptr);
    EXPECT_EQ(counts.made, 1);
    const std::vector<std::string> entries = syslogEntries();
    ASSERT_EQ(entries.size(), 2u);
    // A search from position 0 backwards can match only at the start, so this is a prefix test and
    // the rest of the message is left open.
    EXPECT_EQ(entries[0].rfind("Effect 'Glow' was prepared as ", 0), 0u) << entries[0];
    EXPECT_NE(registry->createEffect<CountingEffect>("Glow"), nullptr);
}

TEST_F(Registry, AFailingPrototypePassesItsFailureUpAndStaysUnregistered)
{
    const std::string failure = failureOf([this] { registry->createEffect<CountingEffect>("Broken"); });
    // Each layer puts its own signature in front as the failure passes up, so the text reads from
    // the outermost call down to the thrown string. It also shows that createEffect prepares
    // through prepareEffect.
    EXPECT_EQ(failure, "T * cEffectsManager<T>::createEffect(String id)\n"
                       "void cEffectsManager<T>::prepareEffect( String id )\n"
                       "void cEffectsManager::loadEffectXML( const String& tagc, cEffect& _effect )\n"
                       "the effect refuses its element");
    // The entry is present but null, just as for an id without an element.
    EXPECT_TRUE(registry->hasEntry("Broken"));
    EXPECT_EQ(registry->getPrototype("Broken"), nullptr);
    EXPECT_EQ(registry->getRootView()->getChildren().size(), 1u) << "the half-built prototype waits for freeAll";
}

TEST_F(Registry, ParticleEffectsComeAsCopiesWithTheirOwnInstance)
{
    cPyroEffect* spark = registry->createEffect<cPyroEffect>("Spark");
    cPyroEffect* again = registry->createEffect<cPyroEffect>("Spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_NE(spark->getParticleEffect(), nullptr);
    EXPECT_NE(spark->getParticleEffect(), again->getParticleEffect());
    EXPECT_FLOAT_EQ(spark->getLiveTime(), 1.0f);
    EXPECT_FALSE(spark->isVisible());
    // The file is loaded once for the prototype; both copies come from that.
    EXPECT_EQ(kit.record.loads, 1);
    // The prototype, spark and again each hold one instance. Sharing one would make the copies
    // play in step and end together.
    EXPECT_EQ(kit.record.liveInstances, 3);
}

TEST_F(Registry, OnlyOneRegistryExists)
{
    std::string failure = "<no failure>";
    try {
        // The constructor must throw before it disturbs the existing registry. If it does not
        // throw, the placeholder text fails the comparison below.
        cEffectsManager second;
    } catch (const char* text) {
        failure = text;
    }
    EXPECT_EQ(failure, "Object already exist.");
    EXPECT_NE(registry->createEffect<CountingEffect>("Glow"), nullptr) << "the first one still serves";
}

TEST_F(RegistryWithoutDocument, AMissingDocumentFailsTheConstruction)
{
    const std::string failure = failureOf([] { cEffectsManager registry; });
    EXPECT_EQ(failure.rfind("cEffectsManager::cEffectsManager()\n", 0), 0u) << failure;
    EXPECT_NE(failure.find("effects/effects.xml"), std::string::npos) << failure;
    // A constructor that fails must not leave itself registered as the single instance, or no
    // later registry could be built.
    EXPECT_FALSE(cEffectsManager::exists());
}

// Walks the document and sorts each entry by its id. An id in none of the lists falls through to
// the last branch and is built as cPyroEffect, so a new picture, text or other non-particle entry
// has to be added to its list here.
TEST_F(ShippedEffects, EveryEntryBuildsItsEffectWithReadableFiles)
{
    // The entries that the game asks for as pictures; every other entry is a particle effect.
    const std::set<String> pictures = {"TouchItem0", "TouchItem1", "TouchItem2", "TouchItem3", "TouchItem4",
                                       "TouchItem5", "FlyCrystal", "Medal0",     "Medal1",     "Medal2",
                                       "Medal3",     "Medal4",     "Medal5",     "MatchWaveCore0",
                                       "MatchWaveCore1", "MatchWaveCore2", "MatchWaveCore3", "MatchWaveCore4",
                                       "MatchWaveCore5", "ElectroSnakeLightning"};
    const std::set<String> bursts = {"SimpleMatch0", "SimpleMatch1", "SimpleMatch2",
                                     "SimpleMatch3", "SimpleMatch4", "SimpleMatch5"};
    const std::set<String> movingParticles = {"ElectroSnakeCursor", "UltraComete"};
    const std::set<String> blasts = {"BombEffect"};
    const std::set<String> texts = {"FlyTextEffect", "MovesAddedText"};
    // The lightning piece's bolt: a picture as well, loaded by its own class.
    const std::set<String> bolts = {"Lightning"};
    cEffectsManager shipped;
    iXML* document = resources->getXML("Effects/Effects.xml");
    // Guards against an empty document, for which the loop below would check nothing.
    ASSERT_GT(document->getNodeCount(), 0u);
    iXML* element = nullptr;
    String id;
    size_t seenPictures = 0;
    // The lookup by index answers false past the last element, and that ends the loop.
    for (UInt i = 0; document->get(i, element, &id); ++i) {
        if (id == "FlyKey") {
            // A picture with a particle trail.
            EXPECT_EQ(read(wideToNarrow((*element)[L"Picture"])).substr(1, 3), "PNG") << id;
            iXML* trail = nullptr;
            ASSERT_TRUE(element->get("Trail", trail)) << id;
            EXPECT_FALSE(PyroParticles::PyroReader::load(read(wideToNarrow((*trail)[L"pyro_file"]))).emitters.empty());
            continue;
        }
        if (bolts.count(id)) {
            EXPECT_EQ(read(wideToNarrow((*element)[L"Picture"])).substr(1, 3), "PNG") << id;
            continue;
        }
        if (pictures.count(id)) {
            // Textures need a renderer: the picture tests under a display load these.
            ++seenPictures;
            const String picture = wideToNarrow((*element)[L"Picture"]);
            EXPECT_EQ(read(picture).substr(1, 3), "PNG") << id;
            continue;
        }
        if (texts.count(id)) {
            // Like pictures, fonts need a renderer for their texture: their files are checked here.
            EXPECT_FALSE(read(wideToNarrow((*element)[L"Font"])).empty()) << id;
            EXPECT_EQ(read(wideToNarrow((*element)[L"Texture"])).substr(1, 3), "PNG") << id;
            continue;
        }
        if (bursts.count(id)) {
            cSimpleMatchEffect* burst = shipped.createEffect<cSimpleMatchEffect>(id);
            ASSERT_NE(burst, nullptr) << id;
            ASSERT_NE(burst->getPyro(), nullptr) << id;
            // A live time of 0 would fail here; the burst has to carry a positive one.
            EXPECT_GT(burst->getPyro()->getLiveTime(), 0.0f) << id << " must end by itself";
            EXPECT_FALSE(PyroParticles::PyroReader::load(read(burst->getPyro()->getPyroFile())).emitters.empty()) << id;
            continue;
        }
        if (blasts.count(id)) {
            cBombEffect* blast = shipped.createEffect<cBombEffect>(id);
            ASSERT_NE(blast, nullptr) << id;
            ASSERT_NE(blast->getPyro(), nullptr) << id;
            EXPECT_GT(blast->getPyro()->getLiveTime(), 0.0f) << id << " must end by itself";
            EXPECT_FALSE(PyroParticles::PyroReader::load(read(blast->getPyro()->getPyroFile())).emitters.empty()) << id;
            continue;
        }
        // The first request decides the class a prototype is built as, so ids that move are asked
        // for as the moving control. Both results are then checked through their common base.
        cPyroEffect* effect = movingParticles.count(id) ? shipped.createEffect<cDynamicControl<cPyroEffect>>(id)
                                                        : shipped.createEffect<cPyroEffect>(id);
        ASSERT_NE(effect, nullptr) << id;
        const PyroParticles::PyroLibrary library = PyroParticles::PyroReader::load(read(effect->getPyroFile()));
        EXPECT_FALSE(library.emitters.empty()) << id;
    }
    // Catches an id that is listed above but no longer in the document; the loop alone would pass
    // over it silently.
    EXPECT_EQ(seenPictures, pictures.size());
}

// Needs no fixture, since it only compares files. The whole content must match, so an edit to the
// description requires the particle file to be made again.
TEST(ShippedParticleFiles, AreMadeFromTheirDescriptions)
{
    const fs::path description = fs::path(SHIPPED_DATA_DIR) / "../tools/pyro/data/sparkle.txt";
    const std::string made = PyroTools::PyroWriter::save(
        PyroTools::PyroDescription::parse(TestSupport::readFile(description), description.parent_path().string()));
    EXPECT_EQ(made, TestSupport::readFile(fs::path(SHIPPED_DATA_DIR) / "particles/sparkle.pyro"))
        << "run: pyrogen tools/pyro/data/sparkle.txt data/particles/sparkle.pyro";
}
