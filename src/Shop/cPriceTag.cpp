/*
 * Lays out picture, number and star as one centred row on a button. attach() must come first, as
 * show() and layOut() do nothing without a button. Each show() measures the row again, because the
 * number's width changes with its text.
 */
#include "Shop/cPriceTag.h"

#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

void cPriceTag::attach(cTextAnimButton* _button, iXML* _node)
{
    ENGINE_TRY
        button = _button;
        iXML* node = nullptr;
        if (!_node || !_node->get("Star", node) || !node)
            return;
        // A repeated attach() loads the star it already has instead of making a second one.
        if (!star)
            star = new cPicture(button);
        star->loadXML(node);
        star->show();
        fromString((*_node)[L"StarGap"], gap);
    ENGINE_CATCH("void cPriceTag::attach(cTextAnimButton* _button, iXML* _node)")
}

void cPriceTag::show(const WString& _number)
{
    ENGINE_TRY
        if (!button)
            return;
        button->setText(_number);
        layOut();
    ENGINE_CATCH("void cPriceTag::show(const WString& _number)")
}

void cPriceTag::layOut()
{
    ENGINE_TRY
        if (!button)
            return;
        cTextLine* number = button->getCaption();
        // A hidden picture takes no room, so the row closes up around the number and star.
        const Bool withPicture = picture && picture->isVisible();
        const Float pictureWidth = withPicture ? picture->getSize().x + gap : 0.0f;
        const Float numberWidth = number->getWidth();
        const Float starWidth = star ? star->getSize().x + gap : 0.0f;
        const Vector2 centre = button->getPosition();
        // With the centre at 400, no picture, a number 40 wide, a star 20 wide and a gap of 4, the
        // row is 64 wide and starts at 368. The number is centred at 388 and the star at 422,
        // ending at 432.
        Float left = centre.x - (pictureWidth + numberWidth + starWidth) / 2.0f;
        if (withPicture) {
            picture->setPosition(Vector2(left + picture->getSize().x / 2.0f, centre.y));
            left += pictureWidth;
        }
        // Only the caption's x moves: its height is the button's text line.
        number->setPosition(Vector2(left + numberWidth / 2.0f, number->getPosition().y));
        left += numberWidth;
        if (star)
            star->setPosition(Vector2(left + gap + star->getSize().x / 2.0f, star->getPosition().y));
    ENGINE_CATCH("void cPriceTag::layOut()")
}
