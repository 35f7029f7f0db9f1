/*
 * Sets up a board where bombs and lightning can go off without shipped data. The constructor adds
 * effect elements to the base's document, putMoreData writes the item, pattern, constant and sound
 * files, and SetUp reads them back into prototypes filed in kinds under one letter per variant.
 * Tests then lay out a board from those letters, set off a blast and read the outcome through live
 * and struck. Several of the things used here are static or single instances (the wave divisor,
 * the profile's init function, the player, the profile), so TearDown puts them back for the next
 * test.
 */
#pragma once
// The bomb and the lightning piece on the headless special-piece board: their
// prototypes from a test document, a matcher with two bomb patterns, a blast
// and a bolt picture in the effect registry, their sounds in the journal, and
// a player whose records the bomb writes.

#include "unit/Game/SpecialItemFixture.h"

#include "Common/cPlayer.h"
#include "Game/Board/Effects/cBombEffect.h"
#include "Game/Board/Effects/cSimpleMatchEffect.h"
#include "Game/Board/Items/Specials/cBombItem.h"
#include "Game/Board/Items/Specials/cLightningItem.h"
#include "Game/Board/Items/Specials/cSpecialBonus.h"
#include "Game/Board/Matches/cMatcher.h"

#include "engine/config/cConstants.h"
#include "engine/config/cProfile.h"

#include <set>

namespace BlastTest {

using namespace Engine;
using namespace SpecialItemTest;
using cLightningEffect = cLightningItem::cLightningEffect;

// The four frames of a layer group, each one unit further right than the last.
inline std::string layerFrames(int _x, int _y)
{
    // For (-8, -4) the offsets run -8,-4 then -7,-4 then -6,-4 then -5,-4, so a test can tell from
    // the offset which frame is showing.
    std::string frames;
    for (int f = 0; f < 4; ++f)
        frames += "<Frame Offset=\"" + std::to_string(_x + f) + "," + std::to_string(_y) + "\" Visible=\"1\"/>";
    return frames;
}

class BlastFixture : public SpecialItemFixture {
protected:
    // The elements are added in the constructor because GoogleTest runs it before SetUp, and so
    // before the base can make use of the document.
    BlastFixture()
    {
        // The blast leaves 90000 for the next explosion: 100 units then take 1/9 s.
        document += "<BombEffect DefferTimeDeliver=\"90000\" Length=\"0.1\"/>\n"
                    "<Lightning size=\"300,40\" DeferDestroyTime=\"0.25\" LiveTime=\"5\"/>\n";
        // SimpleMatch0 to SimpleMatch5, one element per colour number. The loop in live walks the
        // same six names and must be changed together with this one.
        for (int c = 0; c < 6; ++c)
            document += "<SimpleMatch" + std::to_string(c) + "><Pyro pyro_file=\"fx/spark.pyro\" LiveTime=\"0.6\"/></SimpleMatch"
                      + std::to_string(c) + ">\n";
    }
    void putMoreData() override
    {
        SpecialItemFixture::putMoreData();
        // This text ends the attributes and closes the start tag with its first bracket, then adds
        // the three strips. Whatever is put before it must therefore leave the tag open, and child
        // elements can only follow it.
        const std::string roll = "size=\"60,60\" deep=\"30\" diameter=\"46\" RestoreFrontTime=\"0.3\">"
                                 "<Face size=\"60,60\" frames_count=\"4\" anim_columns=\"4\"/>"
                                 "<Horizontal size=\"60,60\" frames_count=\"8\" anim_columns=\"8\"/>"
                                 "<Vertical size=\"60,60\" frames_count=\"8\" anim_columns=\"8\"/>";
        // Group1 repeats Group0 with 100 added to y, so the left eye has -8,-4 in one and -8,96 in
        // the other, and a layer that picks the wrong group shows at once.
        std::string layers;
        const struct {
            const char* tag;
            int x, y;
        } spots[] = {{"LeftEye", -8, -4}, {"RightEye", 8, -4}, {"Wick", 0, -26}};
        for (const auto& spot : spots)
            layers += std::string("<") + spot.tag + " pyro_file=\"fx/spark.pyro\" LiveTime=\"0\"><Group0>"
                    + layerFrames(spot.x, spot.y) + "</Group0><Group1>" + layerFrames(spot.x, spot.y + 100)
                    + "</Group1></" + spot.tag + ">";
        // Lightning and Column are both read into cLightningItem; they differ in the
        // PerpendicularBolt attribute alone.
        putData("game/board/items/blast.xml",
                "<?xml version=\"1.0\"?>\n<Items>\n"
                "  <Bomb ItemColor=\"4\" ItemLevel=\"2\" ExplosionWaveTime=\"0.2\" "
                    + roll + layers + "</Bomb>\n"
                "  <Lightning ItemColor=\"5\" ItemLevel=\"2\" " + roll + "</Lightning>\n"
                "  <Column ItemColor=\"5\" ItemLevel=\"2\" PerpendicularBolt=\"1\" " + roll + "</Column>\n"
                "</Items>\n");
        // Upgrade 0: the plus around the cell; upgrade 1: five cells of the row.
        putData("game/board/matches.xml",
                "<Matches><SpecMatches>"
                "<MatchBombPattern><Cell Point=\"0,0\"/><Cell Point=\"1,0\"/></MatchBombPattern>"
                "<BombPatterns>"
                "<Pattern><Cell Point=\"0,0\"/><Cell Point=\"-1,0\"/><Cell Point=\"1,0\"/><Cell Point=\"0,-1\"/>"
                "<Cell Point=\"0,1\"/></Pattern>"
                "<Pattern><Cell Point=\"-2,0\"/><Cell Point=\"-1,0\"/><Cell Point=\"0,0\"/><Cell Point=\"1,0\"/>"
                "<Cell Point=\"2,0\"/></Pattern>"
                "</BombPatterns></SpecMatches></Matches>");
        putData("sys/constants.xml", constantsWith("app_directory=\"Studio\\Game\" profiles=\"profiles\""));
        // The last number given to wavFile is also the key in labels, which is how the journal
        // puts a name to a sound. The numbers must stay distinct: 130 for the explosion, 131 for
        // the bolt.
        putData("sounds/explosion.wav", SoundTest::wavFile(1, 8000, 8, 130));
        labels[130] = "explosion";
        putData("sounds/bolt.wav", SoundTest::wavFile(1, 8000, 8, 131));
        labels[131] = "bolt";
        putData("sounds/gamesounds.xml", "<?xml version=\"1.0\"?>\n<GameSounds>\n"
                                         "  <ItemCantMove>sounds/cantmove.wav</ItemCantMove>\n"
                                         "  <BobmExplosion>sounds/explosion.wav</BobmExplosion>\n"
                                         "  <LightningBolt>sounds/bolt.wav</LightningBolt>\n"
                                         "</GameSounds>\n");
    }
    void SetUp() override
    {
        // Comes first because the prototypes below need the root view and the resources of the
        // base.
        SpecialItemFixture::SetUp();
        // Cleared here and again in TearDown, so no start-up function set by one test runs for the
        // profile of another.
        cProfile::initFunc = nullptr;
        constants = std::make_unique<cConstants>("sys/constants.xml");
        matcher = std::make_unique<cMatcher>();
        // The divisor is static and a blast replaces it (the BombEffect element above delivers
        // 90000), so each test starts again from the same value.
        cBombItem::waveDivisor = 250000.0f;
        kinds['B'] = blastPrototype<cBombItem>("Bomb");
        // The same element as B, but at upgrade 1, which takes the second pattern of matches.xml:
        // five cells of the row in place of the plus.
        kinds['U'] = blastPrototype<cBombItem>("Bomb", 1);
        kinds['L'] = blastPrototype<cLightningItem>("Lightning");
        kinds['C'] = blastPrototype<cLightningItem>("Column");
        // The row lightning once more, at upgrade 1.
        kinds['X'] = blastPrototype<cLightningItem>("Lightning", 1);
    }
    void TearDown() override
    {
        cSpecialBonus::unlink();
        // The player and the profile are single instances that a test may or may not have brought
        // up. Asking exists first keeps getInstance from being called when there is nothing to
        // delete.
        if (cPlayer::exists())
            delete cPlayer::getInstance();
        if (cProfile::exists())
            delete cProfile::getInstance();
        cProfile::initFunc = nullptr;
        // The matcher goes before the board is taken down, while the constants stay until the base
        // has finished with it.
        matcher.reset();
        SpecialItemFixture::TearDown();
        constants.reset();
        cBombItem::waveDivisor = 250000.0f;
    }

    // Builds a hidden prototype from one element of blast.xml. A missing element is reported as a
    // failure and an unloaded item is returned instead of null, so SetUp can go on.
    template <class T>
    T* blastPrototype(const char* _tag, UInt _upgrade = 0)
    {
        T* item = new T(root);
        // Set before loadXML, so the upgrade is already in place while the element is read.
        item->setUpgrade(_upgrade);
        iXML* node = nullptr;
        EXPECT_TRUE(resources->getXML("game/board/items/blast.xml")->get(_tag, node)) << _tag;
        if (node)
            item->loadXML(node);
        item->hide();
        return item;
    }

    // The effects of the class handed out so far and still alive (the prototype left out).
    template <class T>
    std::vector<T*> live()
    {
        // The registry's root view holds the prototypes next to the effects made from them, and
        // both have the same class. They can therefore only be told apart by address.
        std::set<cView*> prototypes = {registry->getPrototype("BombEffect"), registry->getPrototype("Lightning")};
        for (int c = 0; c < 6; ++c)
            prototypes.insert(registry->getPrototype("SimpleMatch" + std::to_string(c)));
        std::vector<T*> found;
        // The cast picks out T and classes derived from it. The pointers stay with the registry's
        // view, so the list is good only until the next effect dies.
        for (cView* child : registry->getRootView()->getChildren())
            if (auto* effect = dynamic_cast<T*>(child))
                if (!prototypes.count(child))
                    found.push_back(effect);
        return found;
    }
    // The cells whose items are set to be destroyed or have gone, as "col,row ".
    std::string struck()
    {
        // The text runs row by row: cells 1,0 and 0,1 give "1,0 0,1 ", with a space after each
        // pair. A cell that was empty from the start counts as struck too, so a test has to fill
        // the board first.
        std::string cells;
        for (UInt r = 0; r < table->getRows(); ++r)
            for (UInt c = 0; c < table->getCols(); ++c) {
                cItem* item = at(c, r);
                // The null test must stay in front, as the other two look into the item.
                if (!item || item->isDestroyed() || item->isLeaving())
                    cells += std::to_string(c) + "," + std::to_string(r) + " ";
            }
        return cells;
    }

    // Kept apart from the matcher because TearDown releases the two at different moments.
    std::unique_ptr<cConstants> constants;
    std::unique_ptr<cMatcher> matcher;
};

} // namespace BlastTest
