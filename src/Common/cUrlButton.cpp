/*
 * Puts a logging step in front of the handler that the button's owner sets. The constructor
 * occupies the inherited release slot with onClick, while the overridden accessors work on a
 * separate field that onClick calls last.
 */
#include "Common/cUrlButton.h"

#include "engine/config/cStringManager.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"
#include "engine/xml/iXML.h"

using namespace Engine;

cUrlButton::cUrlButton(cView* _parent) : cTextAnimButton(_parent)
{
    unclickHandler = &cUrlButton::onClick;
}

cUrlButton::~cUrlButton() noexcept(false) {}

void cUrlButton::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cTextAnimButton::loadXML(xml_doc);
        url = (*xml_doc)[L"url"];
        // The text from the document serves as a key for the string manager; without a manager it
        // stays as written.
        if (cStringManager::exists())
            url = cStringManager::getInstance()->getString(url);
    ENGINE_CATCH("void cUrlButton::loadXML(iXML* xml_doc)")
}

const fHandler& cUrlButton::getUnclickHandler() const { return ownerHandler; }

void cUrlButton::setUnclickHandler(const fHandler& _handler) { ownerHandler = _handler; }

void cUrlButton::onClick(cView* _self)
{
    ENGINE_TRY
        auto* self = static_cast<cUrlButton*>(_self);
        // An empty address skips the log entry, but the owner's handler still runs.
        if (!self->url.empty())
            sysLog("Open url: " + wideToNarrow(self->url));
        if (self->ownerHandler)
            self->ownerHandler(self);
    ENGINE_CATCH("void cUrlButton::onClick(cView* _self)")
}
