#pragma once
// Effects built by the registry from a document of the test's own, in a data
// folder with the scripted particle kit, a clock and the resource manager.

#include "unit/Ui/ScriptedParticleKit.h"

#include "Effects/cEffectsManager.h"
#include "engine/xml/iXML.h"

#include <memory>
#include <string>

namespace EffectTest {

using namespace Engine;

class EffectFixture : public PyroTest::PyroFixture {
protected:
    void putMoreData() override { putData("effects/effects.xml", "<Effects>\n" + document + "</Effects>\n"); }
    void SetUp() override
    {
        PyroFixture::SetUp();
        registry = std::make_unique<cEffectsManager>();
    }
    void TearDown() override
    {
        registry.reset();
        PyroFixture::TearDown();
    }

    // A copy of the id's prototype, shown under the registry's root.
    template <class T>
    T* made(const char* _id)
    {
        T* effect = registry->createEffect<T>(_id);
        if (effect)
            effect->cView::show();
        return effect;
    }

    // The elements of the document, set by the test's fixture before SetUp.
    std::string document;
    std::unique_ptr<cEffectsManager> registry;
};

} // namespace EffectTest
