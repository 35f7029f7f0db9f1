/*
 * Builds a button and its background pictures from one document and, on play, hands the
 * application over to the game module. Press handling goes straight on to cAnimButton, and play is
 * not connected to a click here, so whoever shows the button must set the handler.
 */
#include "Shop/cHeartsButton.h"

#include "Common/cApplication.h"
#include "Game/cGameModule.h"

#include "engine/Ui/cPicture.h"
#include "engine/resources/cResourceManager.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/iXML.h"

using namespace Engine;

cHeartsButton::cHeartsButton(cView* _parent) : cAnimButton(_parent)
{
    ENGINE_TRY
        loadXML(cResourceManager::getInstance()->getXML("Shop/HeartsButton.xml"));
        update();
    ENGINE_CATCH("cHeartsButton::cHeartsButton( cView * _parent )")
}

// Drops the pointers without deleting the pictures, which belong to the view tree; a delete here
// would free them twice.
cHeartsButton::~cHeartsButton() noexcept { backgroundPictures.clear(); }

void cHeartsButton::process()
{
    ENGINE_TRY
        cAnimButton::process();
    ENGINE_CATCH("void cHeartsButton::process()")
}

void cHeartsButton::absoluteProcess() {}

void cHeartsButton::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cAnimButton::loadXML(xml_doc);
        iXML* background = nullptr;
        // A document without this node gives a button with no background pictures.
        if (!xml_doc->get("Background", background) || !background)
            return;
        const UInt count = background->getNodeCount("Picture");
        for (UInt i = 0; i < count; ++i) {
            iXML* node = nullptr;
            if (!background->get(i, node) || !node)
                continue;
            cPicture* picture = new cPicture(this);
            picture->loadXML(node);
            // Needs both loads done first, the button's and the picture's: a button at x 100 and a
            // picture at 10 give 110.
            picture->setPosition(getPosition() + picture->getPosition());
            backgroundPictures.push_back(picture);
        }
    ENGINE_CATCH("void cHeartsButton::loadXML( iXML * xml_doc )")
}

void cHeartsButton::unclicked()
{
    ENGINE_TRY
        cAnimButton::unclicked();
    ENGINE_CATCH("void cHeartsButton::unclicked()")
}

void cHeartsButton::clicked()
{
    ENGINE_TRY
        cAnimButton::clicked();
    ENGINE_CATCH("void cHeartsButton::clicked()")
}

void cHeartsButton::play()
{
    ENGINE_TRY
        cApplication* application = cApplication::getInstance();
        cGameModule* game = cGameModule::getInstance();
        // Does nothing unless both exist, so a click without a game module leaves the current one
        // running.
        if (application && game)
            application->startModule(game);
    ENGINE_CATCH("void cHeartsButton::play()")
}

void cHeartsButton::setHeartsCount() {}
void cHeartsButton::decHeartsCount() {}
void cHeartsButton::addStars(Float) {}
void cHeartsButton::update() {}
