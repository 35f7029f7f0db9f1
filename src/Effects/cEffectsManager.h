#pragma once
// The registry of named effect prototypes. Each id is an element of
// "Effects/Effects.xml"; the first request (or a `prepareEffect` ahead of time)
// builds a hidden, enabled prototype of the asked class under the registry's
// root view, and every request hands out a copy of it. An id without an element
// keeps a null entry. `freeAll` drops every prototype and the root view.
//
// Each prototype remembers its class: asking an id as another class answers
// null (logged) instead of copying the prototype as something it is not.

#include "engine/Ui/cScavenger.h"
#include "engine/Ui/cView.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"
#include "engine/util/cSingleton.h"

#include <map>
#include <type_traits>
#include <typeindex>

class cEffectsManager : public Engine::cSingleton<cEffectsManager> {
public:
    cEffectsManager();
    // A failure here is logged: the single-instance base's destructor cannot throw.
    ~cEffectsManager() override;

    virtual const Engine::Bool& isPrepareOnDemand() const;
    virtual void setPrepareOnDemand(const Engine::Bool& _value);
    virtual const Engine::Bool& isEnabled() const;
    virtual void setEnabled(const Engine::Bool& _value);
    virtual void loadXML(Engine::iXML* _xml);

    // A new copy of the id's prototype, a child of the root view, hidden and
    // enabled; the caller owns it. Null for an unknown id or another class.
    template <class T>
    T* createEffect(Engine::String id);
    template <class T>
    void prepareEffect(Engine::String id);
    // True when the document has an element named by the id; loads the effect from it.
    Engine::Bool loadEffectXML(const Engine::String& tagc, Engine::cView* _effect);
    void freeAll();

    Engine::cView* getRootView() const { return root; }
    Engine::Bool hasEntry(const Engine::String& _id) const { return effects.count(_id) != 0; }
    // The id's prototype, null for none.
    Engine::cView* getPrototype(const Engine::String& _id) const;

private:
    struct sEntry {
        Engine::cView* prototype = nullptr;
        std::type_index type = typeid(void);
    };

    void makeRoot();
    // Logs and answers false when the entry's prototype is not of the class asked.
    static Engine::Bool sameClass(const Engine::String& _id, const sEntry& _entry, const std::type_info& _asked);

    Engine::cView* root = nullptr;
    Engine::iXML* document = nullptr;
    Engine::Bool prepareOnDemand = true;
    std::map<Engine::String, sEntry> effects;
    Engine::Bool enabledFlag = true;
};

template <class T>
T* cEffectsManager::createEffect(Engine::String id)
{
    ENGINE_TRY
        if (!enabledFlag)
            return nullptr;
        if (!effects[id].prototype && prepareOnDemand)
            prepareEffect<T>(id);
        const sEntry& entry = effects[id];
        if (!entry.prototype || !sameClass(id, entry, typeid(T)))
            return nullptr;
        return new T(*static_cast<T*>(entry.prototype));
    ENGINE_CATCH("T * cEffectsManager<T>::createEffect(String id)")
}

template <class T>
void cEffectsManager::prepareEffect(Engine::String id)
{
    ENGINE_TRY
        if (!enabledFlag)
            return;
        sEntry& entry = effects[id];
        if (entry.prototype)
            return;
        T* effect = nullptr;
        // The particle control's constructor also takes a file; prototypes load from their element.
        if constexpr (std::is_constructible_v<T, Engine::cView*, Engine::String>)
            effect = new T(root, Engine::String());
        else
            effect = new T(root);
        if (!loadEffectXML(id, effect)) {
            Engine::discard(effect);
            return;
        }
        effect->enable();
        // The view's own hide: an effect class may hide it with a fade of its own.
        effect->Engine::cView::hide();
        entry.prototype = effect;
        entry.type = typeid(T);
    ENGINE_CATCH("void cEffectsManager<T>::prepareEffect( String id )")
}
