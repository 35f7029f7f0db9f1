#pragma once
// A text button that carries a web address. Releasing it notes the address in
// "syslog" and then calls the handler its owner set; it opens nothing itself,
// so no address from data ever reaches a browser or a shell.

#include "engine/Ui/cTextAnimButton.h"

class cUrlButton : public Engine::cTextAnimButton {
public:
    explicit cUrlButton(Engine::cView* _parent);
    ~cUrlButton() noexcept(false) override;

    void loadXML(Engine::iXML* xml_doc) override;
    // The owner's handler; the button's own release handler stays the logging one.
    const Engine::fHandler& getUnclickHandler() const override;
    void setUnclickHandler(const Engine::fHandler& _handler) override;

    const Engine::WString& getUrl() const { return url; }

    static void onClick(Engine::cView* _self);

private:
    Engine::WString url;
    Engine::fHandler ownerHandler = nullptr;
};
