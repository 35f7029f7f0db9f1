#pragma once
// A dynamic picture that fades in when shown and fades out, then hides, when
// hidden. Showing again during a fade-out restarts from alpha 0 and cancels the
// pending hide.

#include "Effects/cDynamicControl.h"

#include "engine/Ui/cPicture.h"

class cComboHighlightEffect : public cDynamicControl<Engine::cPicture> {
public:
    using cDynamicPicture = cDynamicControl<Engine::cPicture>;

    explicit cComboHighlightEffect(Engine::cView* _parent);
    cComboHighlightEffect(const cComboHighlightEffect& _copy);
    ~cComboHighlightEffect() noexcept(false) override;

    // "ShowTime" and "HideTime": seconds for a whole fade in or out.
    void loadXML(Engine::iXML* xml_doc) override;

    // These hide the view's own show and hide; the view's are still reachable
    // as cView::show and cView::hide.
    virtual void show();
    virtual void hide();

    // The fade-out's end: hides the control when it is still a live view.
    static void onHide(cDynamicPicture* _self);

    Engine::Float getShowTime() const { return showTime; }
    Engine::Float getHideTime() const { return hideTime; }

private:
    Engine::Float showTime = 1;
    Engine::Float hideTime = 1;
};
