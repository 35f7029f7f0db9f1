/*
 * Shows a small copy of the built scene and puts it away on Escape. setScene() rebuilds the house
 * pictures from the shop's screen coordinates, using the backdrop's size and position, so the
 * layout must be loaded before it. Separately, showed() and hid() bind and release Escape, with
 * escapeBound keeping the two in step.
 */
#include "Shop/cPhotoView.h"

#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cPicture.h"
#include "engine/input/cInput.h"
#include "engine/util/ErrorCallStack.h"

using namespace Engine;

namespace {

const eControl kPhotoEscape = eControl(CONTROL_KEY_RELEASED + KEY_ESCAPE);

} // namespace

cPhotoView::cPhotoView(cView* _parent) : cAnimButton(_parent)
{
    ENGINE_TRY
        backdrop = new cPicture(this);
    ENGINE_CATCH("cPhotoView::cPhotoView(cView* _parent)")
}

cPhotoView::~cPhotoView() noexcept(false)
{
    ENGINE_TRY
        // A binding left behind would call into freed memory on the next Escape.
        unbindEscape();
    ENGINE_CATCH("cPhotoView::~cPhotoView()")
}

void cPhotoView::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cAnimButton::loadXML(xml_doc);
        UI::loadFromChild(xml_doc, "Backdrop", backdrop);
    ENGINE_CATCH("void cPhotoView::loadXML(iXML* xml_doc)")
}

// Replaces the whole scene: the old pictures are deleted before new ones are made, so calling it
// again does not pile them up. An empty list leaves the bare backdrop.
void cPhotoView::setScene(const std::vector<sBuilt>& _built)
{
    ENGINE_TRY
        for (cPicture* picture : scene)
            Engine::cView::deleteView(picture);
        scene.clear();
        // The backdrop is the screen scaled into the frame's window.
        const Float scale = backdrop->getSize().x / 800.0f;
        const Vector2 centre = backdrop->getPosition();
        for (const sBuilt& built : _built) {
            // An entry without a picture name gets no view, so the scene can be shorter than the
            // list.
            if (built.picture.empty())
                continue;
            cPicture* picture = new cPicture(this);
            picture->setPicture(built.picture);
            picture->setSize(built.size * scale);
            picture->setPosition(centre + (built.position - Vector2(400.0f, 300.0f)) * scale);
            picture->setDeep(backdrop->getDeep() + 0.5f);
            picture->makeTransform();
            picture->show();
            scene.push_back(picture);
        }
    ENGINE_CATCH("void cPhotoView::setScene(const std::vector<sBuilt>& _built)")
}

void cPhotoView::showed()
{
    ENGINE_TRY
        cAnimButton::showed();
        cInput* input = cInput::getInstance();
        // The flag keeps a repeated showed() from binding the key twice.
        if (input && !escapeBound) {
            input->bind(kPhotoEscape, &cPhotoView::onEscape, this);
            escapeBound = true;
        }
    ENGINE_CATCH("void cPhotoView::showed()")
}

void cPhotoView::hid()
{
    ENGINE_TRY
        cAnimButton::hid();
        unbindEscape();
    ENGINE_CATCH("void cPhotoView::hid()")
}

void cPhotoView::unbindEscape()
{
    ENGINE_TRY
        if (!escapeBound)
            return;
        escapeBound = false;
        // The handler is named by the same function and object that showed() bound. The input may
        // already be gone, and then only the flag is cleared.
        if (cInput* input = cInput::getInstance())
            input->unbind(kPhotoEscape, ControlHandler{&cPhotoView::onEscape, this});
    ENGINE_CATCH("void cPhotoView::unbindEscape()")
}

void cPhotoView::onEscape(cView* _self)
{
    ENGINE_TRY
        // The same as a click on the photo: it is put away, nothing else.
        cPhotoView* photo = static_cast<cPhotoView*>(_self);
        if (photo->isVisible())
            photo->hide();
    ENGINE_CATCH("void cPhotoView::onEscape(cView* _self)")
}
