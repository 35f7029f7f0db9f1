// A price on a button: the number with its star after it and, where the button
// has one, the picture of what it buys before them; the group centred on the
// button and every part inside it, whatever the number's width.

#include "unit/Ui/DialogFixture.h"

#include "Shop/cPriceTag.h"

#include "engine/Ui/cTextAnimButton.h"
#include "engine/resources/cResourceManager.h"

#include <cwchar>

using namespace Engine;
using namespace DialogTest;

namespace {

// Prices are laid out on a button 100 wide with a star 18 wide, and the tests compare the edges of
// the parts rather than fixed positions, so they hold for any width of the digits.
class PriceTagTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        putData("ui/star.png", TextTest::shipped("ui/star.png"));
        // Built at the origin and moved, as the shop's build buttons are.
        putData("p/price.xml", "<?xml version=\"1.0\"?>\n<B Picture=\"ui/button.png\" size=\"100,38\" Visible=\"1\" Enable=\"1\" UseTextPosition=\"1\" "
                               "StarGap=\"3\"><Text Texture=\"fonts/body.png\" Font=\"fonts/body.fnt\" SpaceWidth=\"7\" "
                               "Visible=\"1\"/><Star Picture=\"ui/star.png\" size=\"18,18\" Visible=\"1\"/></B>\n");
        begin();
    }
    struct Span {
        Float left, right;
    };
    // Positions are centres, so a part reaches half its width to either side: the button at 460
    // with width 100 spans 410 to 510. The width is passed in because the caption is measured by
    // its text.
    static Span span(const cControl* _part, Float _width)
    {
        return {_part->getPosition().x - _width / 2.0f, _part->getPosition().x + _width / 2.0f};
    }
};

} // namespace

TEST_F(PriceTagTest, TheNumberItsStarAndThePictureStandInOrderInsideTheButtonCentredOnIt)
{
    // One to three digits, each with and without the picture. The tightest case is 125 with its
    // picture: 30 for the picture and 18 for the star leave 52 for the number and the gaps.
    const struct {
        const wchar_t* number;
        bool picture;
    } cases[] = {{L"5", false}, {L"30", false}, {L"125", false}, {L"5", true}, {L"30", true}, {L"125", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number, c.number + wcslen(c.number)) + (c.picture ? " with its picture" : ""));
        cTextAnimButton button(root.get());
        button.show();
        iXML* node = cResourceManager::getInstance()->getXML("p/price.xml");
        button.loadXML(node);
        cPicture* house = new cPicture(&button);
        house->setSize(Vector2(30, 30));
        // The tag gets the picture in every case and only its visibility differs, so a hidden
        // picture must take no room when the group is centred.
        if (c.picture)
            house->show();
        else
            house->hide();
        cPriceTag price;
        price.attach(&button, node);
        price.setPicture(house);
        // Moved after attach() and before show(), so the parts must end up around (460, 436) and
        // not around the origin where they were attached.
        button.setPosition(Vector2(460, 436));
        price.show(c.number);

        ASSERT_NE(price.getStar(), nullptr);
        EXPECT_TRUE(price.getStar()->isVisible());
        EXPECT_EQ(button.getCaption()->getText(), c.number);
        const Span whole = span(&button, 100);
        const Span number = span(button.getCaption(), button.getCaption()->getWidth());
        const Span star = span(price.getStar(), 18);
        EXPECT_LE(number.right, star.left) << "the star stands after the number";
        EXPECT_FLOAT_EQ(price.getStar()->getPosition().y, 436.0f);
        // The group's left edge is the number's, unless a visible picture stands before it.
        Float left = number.left;
        if (c.picture) {
            const Span picture = span(house, 30);
            EXPECT_LE(picture.right, number.left) << "the picture stands before the number";
            left = picture.left;
        }
        EXPECT_GE(left, whole.left) << "a part sticks out of the button's left edge";
        EXPECT_LE(star.right, whole.right) << "a part sticks out of the button's right edge";
        // The middle of the outermost edges is compared, with half a unit of slack for rounding in
        // the layout.
        EXPECT_NEAR((left + star.right) / 2.0f, 460.0f, 0.5f) << "the group is centred on the button";
    }
}
