#pragma once
// A button put together in data from layers: background pictures (plain,
// frame sheets or nine-slice panels), background texts and particle effects,
// a row of tags (badges with a caption, shown or hidden one by one) and text
// lines that the program fills at run time (a price, a count).

#include "engine/Ui/cAnimButton.h"

#include <vector>

namespace Engine {
class cMultilineText;
class cTextLine;
} // namespace Engine

class cCompositeButton : public Engine::cAnimButton {
public:
    // A badge: a picture with a caption under it.
    class cButtonTag : public Engine::cPicture {
    public:
        explicit cButtonTag(Engine::cView* _parent);
        ~cButtonTag() noexcept(false) override;

        // The picture, then the caption from the child "Text" when there is one.
        void loadXML(Engine::iXML* xml_doc) override;

        Engine::cMultilineText* getCaption() const { return caption; }
        // The tag's own flag, whatever its parents show.
        Engine::Bool isShownItself() const { return visibleFlag; }

    protected:
        Engine::cMultilineText* caption = nullptr;
    };

    explicit cCompositeButton(Engine::cView* _parent);
    // The layers, tags and texts are children and go with the view tree.
    ~cCompositeButton() noexcept(false) override;

    void loadXML(Engine::iXML* xml_doc) override;

    // Indexes past the end are ignored: false, or an empty text.
    virtual Engine::Bool isTagVisible(const Engine::UInt& _tag_index) const;
    virtual void visibleTag(const Engine::UInt& _tag_index, const Engine::Bool& _visible);
    virtual void visibleAllTags(const Engine::Bool& _visible);
    virtual Engine::WString getText(const Engine::UInt& _index) const;
    virtual void setText(const Engine::UInt& _index, const Engine::WString& _text);

    Engine::Bool getUseTextPosition() const { return useTextPosition; }
    const std::vector<cButtonTag*>& getTags() const { return tags; }
    const std::vector<Engine::cTextLine*>& getTexts() const { return texts; }

protected:
    Engine::Bool useTextPosition = false;
    std::vector<cButtonTag*> tags;
    std::vector<Engine::cTextLine*> texts;
};
