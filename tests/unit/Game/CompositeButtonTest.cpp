// The button built of layers: which background becomes a nine-slice panel,
// the other layers, the tags with their captions, the texts placed at the
// button, and indexes past the end.

#include "unit/Ui/DialogFixture.h"

#include "Game/cCompositeButton.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/cBorder.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/resources/cResourceManager.h"

#include <string>

using namespace Engine;

namespace {

// Loads button documents made from small XML fragments and checks the views each one turns into. A
// test writes its documents with layout(), calls begin(), and then builds buttons with button(),
// which reads a document back by the same name through the resource manager. The built button
// hangs under the fixture's root, so the tests use a plain pointer and do not delete it. Layers
// are told apart by the dynamic type of the button's children, while tags and texts are reached
// through the button's own lists and index calls.
class CompositeButtonTest : public DialogTest::DialogFixture {
protected:
    // A button document "ui/<name>.xml" on the shipped button strip at (200, 100),
    // depth 10; put before `begin`.
    void layout(const std::string& _name, const std::string& _attributes, const std::string& _children)
    {
        // The attributes are spliced into the opening tag as they stand, so they must be
        // well-formed and must not repeat one given here: XML forbids the same attribute twice in
        // a tag. The children become the body, and an empty string gives a button without layers.
        putData("ui/" + _name + ".xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Button Picture=\"ui/button.png\" anim_columns=\"4\" "
                "anim_rows=\"1\" position=\"200,100\" size=\"64,32\" deep=\"10\" Visible=\"1\" Enable=\"1\" "
                    + _attributes + ">" + _children + "</Button>\n");
    }
    cCompositeButton* button(const std::string& _name)
    {
        auto* made = new cCompositeButton(root.get());
        made->loadXML(cResourceManager::getInstance()->getXML("ui/" + _name + ".xml"));
        return made;
    }
};

// The first tag is shown and has a caption; the second is hidden and has no Text element, which
// covers the empty caption. The texts' positions differ from each other and from the button's
// 200,100, so a test can tell which position was used.
const char* const kTagsAndTexts = R"(
  <Tags>
    <Tag Picture="ui/frame.png" position="180,90" Visible="1"><Text Texture="fonts/body.png" Font="fonts/body.fnt" String="New"/></Tag>
    <Tag Picture="ui/frame.png" position="220,90" Visible="0"/>
  </Tags>
  <Texts>
    <Text Texture="fonts/body.png" Font="fonts/body.fnt" String="10" position="5,5" Visible="1"/>
    <Text Texture="fonts/body.png" Font="fonts/body.fnt" String="x" position="7,7" Visible="1"/>
  </Texts>)";

} // namespace

// A slice counts when either corner has a whole pixel: "0 3" is enough, while 0.5 and 0.9 come to
// nothing. A frame sheet needs both columns and rows, so 4 by 0 is no sheet and leaves the slices
// in force, while 4 by 1 is one and overrules them.
TEST_F(CompositeButtonTest, ABackgroundIsANineSlicePanelOnlyWhenItHasWholeSlicesAndNoFrameSheet)
{
    struct Case {
        const char* attributes;
        bool border;
    };
    const Case cases[] = {
        {"", false},
        {"anim_columns=\"4\" anim_rows=\"0\"", false},
        {"sliceTopLeft=\"0.5 0.5\"", false},
        {"sliceTopLeft=\"0.5 0.5\" sliceBottomRight=\"0.9 0\"", false},
        {"sliceTopLeft=\"8 8\"", true},
        {"sliceBottomRight=\"0 3\"", true},
        {"anim_columns=\"4\" anim_rows=\"0\" sliceTopLeft=\"8 8\"", true},
        {"anim_columns=\"4\" anim_rows=\"1\" sliceTopLeft=\"8 8\"", false},
    };
    // The documents for all cases have to be written before begin(), hence two loops; the index in
    // the name pairs a document with its case.
    for (size_t i = 0; i < std::size(cases); ++i)
        layout("kind" + std::to_string(i), "",
               std::string("<Background><Layer Picture=\"ui/frame.png\" size=\"64,32\" ") + cases[i].attributes
                   + "/></Background>");
    begin();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].attributes);
        cCompositeButton* b = button("kind" + std::to_string(i));
        ASSERT_EQ(b->getChildren().size(), 1u);
        cView* layer = *b->getChildren().begin();
        // This holds for the bordered cases too: a nine-slice panel is also a picture, so a cast
        // to cPicture alone cannot tell the two kinds apart.
        ASSERT_NE(dynamic_cast<cPicture*>(layer), nullptr);
        EXPECT_EQ(dynamic_cast<cBorder*>(layer) != nullptr, cases[i].border);
    }
}

TEST_F(CompositeButtonTest, EveryKindOfLayerTagAndTextIsAChild)
{
    layout("full", "",
           std::string(R"(
  <Background><A Picture="ui/frame.png"/><B Picture="ui/frame.png" sliceTopLeft="8 8" sliceBottomRight="8 8"/></Background>
  <BackText><T Texture="fonts/body.png" Font="fonts/body.fnt" String="Buy"/></BackText>
  <BackMultitext><M Texture="fonts/body.png" Font="fonts/body.fnt" String="A/nB"/></BackMultitext>
  <BackPyro><P LiveTime="2"/></BackPyro>)")
               + kTagsAndTexts);
    begin();
    cCompositeButton* b = button("full");
    int borders = 0, pictures = 0, lines = 0, multilines = 0, tags = 0;
    cPyroEffect* effect = nullptr;
    // The order of the casts matters. A border is also a picture, so the cPicture branch has to
    // come after the cBorder one, or the panel would be counted as a plain picture.
    for (cView* child : b->getChildren()) {
        if (dynamic_cast<cCompositeButton::cButtonTag*>(child))
            ++tags;
        else if (dynamic_cast<cBorder*>(child))
            ++borders;
        else if (dynamic_cast<cPyroEffect*>(child))
            effect = static_cast<cPyroEffect*>(child);
        else if (dynamic_cast<cTextLine*>(child))
            ++lines;
        else if (dynamic_cast<cMultilineText*>(child))
            ++multilines;
        else if (dynamic_cast<cPicture*>(child))
            ++pictures;
    }
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(borders, 1);
    // The caption "New" is a text as well but is not counted here, because its parent is the tag
    // and not the button.
    EXPECT_EQ(lines, 3) << "one background text and two texts";
    EXPECT_EQ(multilines, 1);
    EXPECT_EQ(tags, 2);
    ASSERT_NE(effect, nullptr);
    // Nothing in the test starts the effect; loading the document has to do it.
    EXPECT_TRUE(effect->isStarted());

    ASSERT_EQ(b->getTags().size(), 2u);
    EXPECT_EQ(b->getTags()[0]->getCaption()->getText(), L"New");
    EXPECT_EQ(b->getTags()[0]->getCaption()->getParent(), b->getTags()[0]);
    // A tag without a Text element still has a caption object, so callers can use it without a
    // null check.
    EXPECT_EQ(b->getTags()[1]->getCaption()->getText(), L"");
    EXPECT_EQ(b->getTags()[0]->getPosition(), Vector2(180, 90));
    EXPECT_EQ(b->getText(0), L"10");
    EXPECT_EQ(b->getText(1), L"x");
    EXPECT_EQ(b->getState(), BS_NORMAL);
}

// Leaving UseTextPosition out and setting it to 0 must give the same result: the text's own 5,5 or
// 7,7 is replaced by the button's 200,100.
TEST_F(CompositeButtonTest, TextsSitAtTheButtonUnlessTheyKeepTheirOwnPosition)
{
    layout("centred", "", kTagsAndTexts);
    layout("own", "UseTextPosition=\"1\"", kTagsAndTexts);
    layout("cleared", "UseTextPosition=\"0\"", kTagsAndTexts);
    begin();
    struct Case {
        const char* name;
        Vector2 first;
        Vector2 second;
    };
    for (const Case& c : {Case{"centred", {200, 100}, {200, 100}}, Case{"own", {5, 5}, {7, 7}},
                          Case{"cleared", {200, 100}, {200, 100}}}) {
        SCOPED_TRACE(c.name);
        cCompositeButton* b = button(c.name);
        ASSERT_EQ(b->getTexts().size(), 2u);
        EXPECT_EQ(b->getTexts()[0]->getPosition(), c.first);
        EXPECT_EQ(b->getTexts()[1]->getPosition(), c.second);
        // The depth does not depend on the position setting: the button's 10 plus 1 puts the texts
        // in front of it in all three layouts.
        for (cTextLine* text : b->getTexts())
            EXPECT_FLOAT_EQ(text->getDeep(), 11.0f);
    }
}

// Reading past the end gives false or an empty string, and writing past the end changes nothing.
TEST_F(CompositeButtonTest, TagsAndTextsByIndexIgnoreIndexesPastTheEnd)
{
    layout("tags", "", kTagsAndTexts);
    layout("bare", "", "");
    begin();
    cCompositeButton* b = button("tags");
    EXPECT_TRUE(b->isTagVisible(0));
    EXPECT_FALSE(b->isTagVisible(1));
    EXPECT_FALSE(b->isTagVisible(2));

    b->visibleTag(1, true);
    EXPECT_TRUE(b->isTagVisible(1));
    EXPECT_TRUE(b->getTags()[1]->isVisible());
    b->visibleAllTags(false);
    EXPECT_FALSE(b->isTagVisible(0));
    EXPECT_FALSE(b->isTagVisible(1));
    b->visibleTag(7, true);
    b->visibleAllTags(true);
    EXPECT_TRUE(b->isTagVisible(0));
    EXPECT_TRUE(b->isTagVisible(1));

    // A tag's own flag, whatever the button shows.
    b->hide();
    EXPECT_TRUE(b->isTagVisible(0));
    // isVisible() on the tag also takes the hidden button into account, so the two calls disagree
    // here although the tag's own flag is still set.
    EXPECT_FALSE(b->getTags()[0]->isVisible());
    b->show();

    b->setText(0, L"25");
    b->setText(3, L"lost");
    EXPECT_EQ(b->getText(0), L"25");
    EXPECT_EQ(b->getText(1), L"x");
    EXPECT_EQ(b->getText(3), L"");

    // With no tags or texts at all, even index 0 is past the end.
    cCompositeButton* bare = button("bare");
    EXPECT_TRUE(bare->getChildren().empty());
    EXPECT_FALSE(bare->isTagVisible(0));
    bare->visibleAllTags(true);
    bare->setText(0, L"lost");
    EXPECT_EQ(bare->getText(0), L"");
}
