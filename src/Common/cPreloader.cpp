/*
 * Loads the progress display from its document and turns each progress value into a bar fill and a
 * lid angle. Loading fixes the lid's circumference, which every later update uses to convert
 * distance along the bar into degrees.
 */
#include "Common/cPreloader.h"

#include "engine/Ui/cProgressFloat.h"
#include "engine/resources/cResourceManager.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>

using namespace Engine;

namespace {
const Float kLidTwoPi = 6.2831855f;
}

cPreloader::cPreloader(cView* _parent) : cBack(nullptr)
{
    ENGINE_TRY
        bar = new cProgressFloat(this);
        // The bar must be made first, since loading passes the "Progress" part on to it.
        loadXML(cResourceManager::getInstance()->getXML("Preloader.xml"));
    ENGINE_CATCH("cPreloader::cPreloader(cView* _parent)")
}

cPreloader::~cPreloader() noexcept {}

void cPreloader::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cBack::loadXML(xml_doc);
        iXML* progress = nullptr;
        if (bar && xml_doc->get("Progress", progress) && progress)
            bar->loadXML(progress);
        fromString((*xml_doc)[L"LidRadius"], lidRadius);
        if (lidRadius <= 0.0f && bar && bar->lid) {
            const Vector2& size = bar->lid->getSize();
            lidRadius = std::max(size.x, size.y);
        }
        // Worked out last, from the final radius. Without a radius or a lid to measure it is not
        // positive, which setCurrent tests before dividing.
        lidCircumference = lidRadius * kLidTwoPi;
    ENGINE_CATCH("void cPreloader::loadXML(iXML* xml_doc)")
}

void cPreloader::setMaxValue(const Float& _value)
{
    ENGINE_TRY
        bar->progressMaxValue = _value;
        bar->progressChanged();
    ENGINE_CATCH("void cPreloader::setMaxValue(const Float& _value)")
}

void cPreloader::setCurrent(const Float& _value)
{
    ENGINE_TRY
        bar->progressCurrentValue = _value;
        bar->progressChanged();
        // A lid without a size has no circumference to roll along.
        if (!bar->lid || lidCircumference <= 0.0f)
            return;
        // With a bar 400 wide and a radius of 20, a value of 0.5 covers 200 of a 125.7
        // circumference, about 573 degrees. The maximum value plays no part here. The angle is
        // absolute, so repeating a value does not turn the lid further.
        Float angle = _value * bar->getSize().x / lidCircumference * 360.0f;
        if (bar->getSide() == cProgressFloat::SIDE_RIGHT)
            angle = -angle;
        bar->lid->setAngle(angle);
    ENGINE_CATCH("void cPreloader::setCurrent(const Float& _value)")
}
