/*
 * Builds a button from XML in layers and lets the program change its tags and text lines by index.
 * Loading runs the base button first, then the decorations, tags and texts; the order in which
 * tags and texts are read becomes the index that the other methods take. The two vectors only
 * borrow their pointers, since the views are created as children of the button.
 */
#include "Game/cCompositeButton.h"

#include "engine/Ui/Decorations.h"
#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cTextLine.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

// The base picture is constructed before the caption, so it can already serve as the caption's
// parent.
cCompositeButton::cButtonTag::cButtonTag(cView* _parent) : cPicture(_parent), caption(new cMultilineText(this)) {}

cCompositeButton::cButtonTag::~cButtonTag() noexcept(false) {}

void cCompositeButton::cButtonTag::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cPicture::loadXML(xml_doc);
        UI::loadFromChild(xml_doc, "Text", caption);
    ENGINE_CATCH("void cCompositeButton::cButtonTag::loadXML( iXML * xml_doc )")
}

cCompositeButton::cCompositeButton(cView* _parent) : cAnimButton(_parent) {}

cCompositeButton::~cCompositeButton() noexcept(false)
{
    // Empties the lists of borrowed pointers; no tag or text is deleted by this.
    tags.clear();
    texts.clear();
}

void cCompositeButton::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cAnimButton::loadXML(xml_doc);
        // "Background", "BackText", "BackMultitext" and "BackPyro", in this order.
        UI::buildDecorations(xml_doc, this);
        UI::forEachChildOf(xml_doc, "Tags", [this](iXML* _child) {
            cButtonTag* tag = new cButtonTag(this);
            tag->loadXML(_child);
            tags.push_back(tag);
        });
        // Must be read before the texts, because the loop below depends on it to choose their
        // position.
        fromString((*xml_doc)[L"UseTextPosition"], useTextPosition);
        UI::forEachChildOf(xml_doc, "Texts", [this](iXML* _child) {
            cTextLine* text = new cTextLine(this);
            text->loadXML(_child);
            // When the flag is off, the position a text loaded for itself is replaced by the
            // button's.
            if (!useTextPosition)
                text->setPosition(getPosition());
            // Replaces the text's own depth with one relative to the button: a button at 3 puts
            // its texts at 4. Both values are taken at load time, after the base class has loaded.
            text->setDeep(getDeep() + 1.0f);
            texts.push_back(text);
        });
        changed = true;
    ENGINE_CATCH("void cCompositeButton::loadXML( iXML * xml_doc )")
}

Bool cCompositeButton::isTagVisible(const UInt& _tag_index) const
{
    return _tag_index < tags.size() && tags[_tag_index]->isShownItself();
}

void cCompositeButton::visibleTag(const UInt& _tag_index, const Bool& _visible)
{
    ENGINE_TRY
        if (_tag_index >= tags.size())
            return;
        if (_visible)
            tags[_tag_index]->show();
        else
            tags[_tag_index]->hide();
    ENGINE_CATCH("void cCompositeButton::visibleTag( const UInt& _tag_index, const Bool& _visible )")
}

// Goes through the virtual visibleTag, so a subclass that overrides it also handles the bulk
// change.
void cCompositeButton::visibleAllTags(const Bool& _visible)
{
    ENGINE_TRY
        for (UInt i = 0; i < tags.size(); ++i)
            visibleTag(i, _visible);
    ENGINE_CATCH("void cCompositeButton::visibleAllTags( const Bool& _visible )")
}

WString cCompositeButton::getText(const UInt& _index) const
{
    return _index < texts.size() ? texts[_index]->getText() : WString();
}

void cCompositeButton::setText(const UInt& _index, const WString& _text)
{
    ENGINE_TRY
        if (_index < texts.size())
            texts[_index]->setText(_text);
    ENGINE_CATCH("void cCompositeButton::setText( const UInt& _index, const WString& _text )")
}
