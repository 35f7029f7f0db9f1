// The shop's photo: the frame takes the click that puts it away, Escape puts
// it away as the click does while it shows and only then, and neither a hidden
// nor a deleted photo keeps a key bound.

#include "unit/Ui/DialogFixture.h"
#include "unit/support/LiveViews.h"

#include "Shop/cPhotoView.h"

#include "engine/Ui/cPicture.h"
#include "engine/Ui/cScavenger.h"
#include "engine/resources/cResourceManager.h"

using namespace Engine;

namespace {

// Counts the Escape bindings that views hold.
class CountingInput : public cInput {
public:
    using cInput::cInput;
    // The tally counts calls and looks at neither handler nor view, so a second bind without an
    // unbind between them gives 2 and fails the tests' checks for 1. The call still goes on to
    // cInput, so Escape keeps working.
    void bind(eControl _control, fHandler _handler, cView* _view) override
    {
        escapes += _control == kEscape ? 1 : 0;
        cInput::bind(_control, _handler, _view);
    }
    void unbind(eControl _control, ControlHandler _handler) override
    {
        // Lowered for every Escape unbind, matched or not: one unbind too many takes the tally to
        // -1, which the checks for 0 catch as well.
        escapes -= _control == kEscape ? 1 : 0;
        cInput::unbind(_control, _handler);
    }
    // A control code is the release offset plus the key code, so only bindings to the release of
    // Escape are counted.
    static constexpr eControl kEscape = eControl(CONTROL_KEY_RELEASED + KEY_ESCAPE);
    int escapes = 0;
};

class PhotoViewTest : public DialogTest::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        putData("shop/photo.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<Photo Picture=\"ui/frame.png\" position=\"400,300\" size=\"520,450\" deep=\"201\" Enable=\"1\">"
                "<Backdrop Picture=\"ui/frame.png\" position=\"400,275\" size=\"480,360\" deep=\"200\" "
                "Visible=\"1\" Enable=\"1\"/></Photo>\n");
        begin();
        // The input that the fixture made is destroyed before its replacement is built, so the two
        // never exist side by side.
        input.reset();
        auto owned = std::make_unique<InputTest::FakeInputSystem>(false);
        // The raw pointers are taken before each move, because the unique_ptr is null afterwards.
        // Neither system nor counter owns anything; both are good only as long as input lives.
        system = owned.get();
        auto counting = std::make_unique<CountingInput>(std::move(owned));
        counter = counting.get();
        input = std::move(counting);
        // The counter is static and outlives each test's fixture object, so it has to be set back
        // here.
        putAways = 0;
    }
    // Returns a loaded photo that is put away, with root as its parent. The handler is in place
    // before any test shows the photo.
    cPhotoView* photo()
    {
        auto* made = new cPhotoView(root.get());
        made->setUnclickHandler(&putAway);
        made->loadXML(cResourceManager::getInstance()->getXML("shop/photo.xml"));
        made->hide();
        return made;
    }
    // The handler is passed as a plain function address, so it reaches the count through a static
    // member. It hides the photo itself, which is what the tests then see as put away.
    static void putAway(cView* _sender)
    {
        ++putAways;
        _sender->hide();
    }
    static int putAways;
    int escapeBindings() const { return counter->escapes; }

    CountingInput* counter = nullptr;
};

int PhotoViewTest::putAways = 0;

} // namespace

TEST_F(PhotoViewTest, TheBackdropSitsInTheFrameUnderIt)
{
    cPhotoView* view = photo();
    cPicture* backdrop = view->getBackdrop();
    EXPECT_EQ(backdrop->getParent(), view);
    EXPECT_EQ(backdrop->getSize(), Vector2(480, 360));
    EXPECT_LT(backdrop->getDeep(), view->getDeep()) << "the frame's window lets it show through";
    view->show();
    EXPECT_TRUE(backdrop->isVisible());
    view->hide();
    EXPECT_FALSE(backdrop->isVisible());
}

TEST_F(PhotoViewTest, TheSceneStandsEachBuiltThingWhereTheShopHasItScaledIntoTheBackdrop)
{
    cPhotoView* view = photo();
    // The backdrop is 480 wide for the screen's 800: 0.6 about its centre (400, 275).
    view->setScene({{"ui/frame.png", {70, 215}, {80, 80}}, {"", {100, 100}, {10, 10}},
                    {"ui/button.png", {730, 380}, {100, 100}}});
    ASSERT_EQ(view->getScene().size(), 2u) << "a thing without a picture is left out";
    // The screen's centre (400, 300) lands on the backdrop's centre. First thing: 400 + (70 - 400)
    // * 0.6 = 202 and 275 + (215 - 300) * 0.6 = 224. Second: 400 + 330 * 0.6 = 598 and 275 + 80 *
    // 0.6 = 323. The sizes shrink alike, 80 to 48 and 100 to 60.
    const Vector2 expected[] = {{202, 224}, {598, 323}};
    const cPicture* backdrop = view->getBackdrop();
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const cPicture* built = view->getScene()[i];
        EXPECT_EQ(built->getParent(), view);
        EXPECT_NEAR(built->getPosition().x, expected[i].x, 1e-3);
        EXPECT_NEAR(built->getPosition().y, expected[i].y, 1e-3);
        EXPECT_NEAR(built->getSize().x, i == 0 ? 48.0f : 60.0f, 1e-3);
        EXPECT_GT(built->getDeep(), backdrop->getDeep()) << "hidden by the backdrop";
        EXPECT_LT(built->getDeep(), view->getDeep()) << "drawn over the frame";
        EXPECT_FALSE(built->isVisible()) << "the photo is put away";
    }
    view->show();
    EXPECT_TRUE(view->getScene()[1]->isVisible());
    // Shown again after more was built: the scene is made anew.
    const cPicture* old = view->getScene()[0];
    // Set while the photo shows, so the new thing must be visible without another show().
    view->setScene({{"ui/frame.png", {400, 300}, {80, 80}}});
    ASSERT_EQ(view->getScene().size(), 1u);
    // The old pointer serves only as an address to look up; it must not be dereferenced once the
    // scene has been replaced.
    EXPECT_FALSE(viewLivesAt(old));
    EXPECT_EQ(view->getScene()[0]->getPosition(), Vector2(400, 275));
    EXPECT_TRUE(view->getScene()[0]->isVisible());
}

TEST_F(PhotoViewTest, EscapeOrAClickPutsItAwayOnlyWhileItShows)
{
    cPhotoView* view = photo();
    EXPECT_EQ(escapeBindings(), 0) << "hidden: Escape belongs to the screen";

    // The second round proves that Escape is bound again after a put-away.
    for (int round = 0; round < 2; ++round) {
        view->show();
        view->show();
        EXPECT_EQ(escapeBindings(), 1) << "bound once, however often it is shown";
        key(KEY_ESCAPE);
        EXPECT_FALSE(view->isVisible());
        EXPECT_EQ(escapeBindings(), 0);
    }

    view->show();
    // This is (400, 500): the backdrop ends at 275 + 180 = 455 and the frame at 300 + 225 = 525,
    // so the point lies on the frame alone.
    pointAt(view->getPosition() + Vector2(0, 200)); // the caption band
    frame();
    cButtonPrototype::click(nullptr);
    cButtonPrototype::unclick(nullptr);
    frame();
    EXPECT_FALSE(view->isVisible()) << "a click on the frame's caption puts it away";
    EXPECT_EQ(escapeBindings(), 0);
}

TEST_F(PhotoViewTest, ADeletedPhotoLeavesNoKeyBound)
{
    cPhotoView* view = photo();
    view->show();
    ASSERT_EQ(escapeBindings(), 1);
    // Deleted while it still shows, so hide() has not been called by the test and the binding has
    // to go with the photo itself.
    delete view;
    EXPECT_EQ(escapeBindings(), 0);
    key(KEY_ESCAPE);
    EXPECT_EQ(putAways, 0) << "Escape reached the deleted photo";
}
