/*
 * Fetches the effects document, keeps the view that prototypes hang under, and finds or drops
 * prototypes by id. The header's templates fill a new prototype through loadEffectXML and ask
 * sameClass before copying one, all on the same map of entries. freeAll also replaces the root, so
 * a root pointer taken before it must be fetched again afterwards.
 */
#include "Effects/cEffectsManager.h"

#include "engine/resources/cResourceManager.h"
#include "engine/xml/iXML.h"

using namespace Engine;

namespace {

const char* const kEffectsDocument = "Effects/Effects.xml";

} // namespace

cEffectsManager::cEffectsManager()
{
    ENGINE_TRY
        // The document first: a registry that fails leaves no root view behind.
        document = cResourceManager::getInstance()->getXML(kEffectsDocument);
        makeRoot();
    ENGINE_CATCH("cEffectsManager::cEffectsManager()")
}

cEffectsManager::~cEffectsManager()
{
    // freeAll ends by making a fresh root, so that one has to be discarded here as well.
    sysLogFailuresOf([this] {
        ENGINE_TRY
            freeAll();
            discard(root);
        ENGINE_CATCH("cEffectsManager::~cEffectsManager()")
    });
}

void cEffectsManager::makeRoot()
{
    root = new cView(nullptr);
    root->enable();
    root->show();
}

const Bool& cEffectsManager::isPrepareOnDemand() const { return prepareOnDemand; }
void cEffectsManager::setPrepareOnDemand(const Bool& _value) { prepareOnDemand = _value; }
const Bool& cEffectsManager::isEnabled() const { return enabledFlag; }
void cEffectsManager::setEnabled(const Bool& _value) { enabledFlag = _value; }
void cEffectsManager::loadXML(iXML*) {}

cView* cEffectsManager::getPrototype(const String& _id) const
{
    // A lookup with find adds no null entry, so asking here does not change what hasEntry answers.
    auto found = effects.find(_id);
    return found == effects.end() ? nullptr : found->second.prototype;
}

Bool cEffectsManager::sameClass(const String& _id, const sEntry& _entry, const std::type_info& _asked)
{
    // The match is exact: asking for a base class of the prepared class is refused too.
    if (_entry.type == std::type_index(_asked))
        return true;
    sysLog("Effect '" + _id + "' was prepared as " + _entry.type.name() + ", not as " + _asked.name());
    return false;
}

Bool cEffectsManager::loadEffectXML(const String& tagc, cView* _effect)
{
    ENGINE_TRY
        if (!document)
            document = cResourceManager::getInstance()->getXML(kEffectsDocument);
        iXML* element = nullptr;
        if (!document->get(tagc, element))
            return false;
        // With a null effect the call only tests whether the element exists.
        if (_effect)
            _effect->loadXML(element);
        return true;
    ENGINE_CATCH("void cEffectsManager::loadEffectXML( const String& tagc, cEffect& _effect )")
}

void cEffectsManager::freeAll()
{
    ENGINE_TRY
        for (auto& entry : effects)
            if (entry.second.prototype)
                discard(entry.second.prototype);
        effects.clear();
        discard(root);
        makeRoot();
    ENGINE_CATCH("void cEffectsManager::freeAll()")
}
