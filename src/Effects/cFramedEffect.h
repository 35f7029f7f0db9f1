#pragma once
// Any control class that follows an animation frame chosen by its owner. The
// element holds groups of frames ("Group0", "Group1", ... up to the first
// missing number); each frame says whether the control shows, how far it sits
// from the position its owner gives and what it adds to the owner's depth.
// The owner picks a group, passes its own frame on, and places the control
// with setPosition and setDeep; the control does no per-frame work.

#include "engine/Ui/cControl.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <type_traits>
#include <vector>

struct sEffectFrame {
    Engine::Bool visible = true;
    Engine::Vector2 offset;
    Engine::Float deepOffset = 1;
};

template <class _BaseClass>
class cFramedEffect : public _BaseClass {
public:
    using FRAMES = std::vector<sEffectFrame>;
    using GROUPS = std::vector<FRAMES>;

    explicit cFramedEffect(Engine::cView* _parent)
        : cFramedEffect(_parent, std::is_constructible<_BaseClass, Engine::cView*, Engine::String>())
    {
    }

    // The owner places the copy: its base position and depth start at 0.
    cFramedEffect(const cFramedEffect& _copy)
        : _BaseClass(_copy), group(_copy.group), groups(_copy.groups), frame(_copy.frame)
    {
    }

    ~cFramedEffect() noexcept(false) override {}

    // A particle control renews itself through this, so a renewed copy keeps its frames.
    // Some bases have a clone to override and some don't, so it can't carry `override`.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winconsistent-missing-override"
#endif
    _BaseClass* clone() const { return new cFramedEffect(*this); }
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

    void loadXML(Engine::iXML* xml_doc) override
    {
        ENGINE_TRY
            _BaseClass::loadXML(xml_doc);
            baseDeep = this->getDeep();
            const Engine::UInt count = xml_doc->getNodeCount();
            for (Engine::UInt i = 0; i < count; ++i) {
                Engine::iXML* groupNode = nullptr;
                if (!xml_doc->get("Group" + Engine::toString(static_cast<Engine::Int>(i)), groupNode))
                    break;
                FRAMES frames;
                Engine::iXML* frameNode = nullptr;
                for (Engine::UInt f = 0; groupNode->get(f, frameNode); ++f) {
                    sEffectFrame read;
                    Engine::fromString((*frameNode)[L"Offset"], read.offset);
                    Engine::fromString((*frameNode)[L"Visible"], read.visible);
                    Engine::fromString((*frameNode)[L"DeepOffset"], read.deepOffset);
                    frames.push_back(read);
                }
                groups.push_back(std::move(frames));
            }
            setGroup(0);
            setEffectFrame(0);
        ENGINE_CATCH("void cFramedEffect::loadXML( iXML * xml_doc )")
    }

    void setPosition(const Engine::Vector2& v) override
    {
        ENGINE_TRY
            basePosition = v;
            _BaseClass::setPosition(v + getEffOffset());
        ENGINE_CATCH("void cFramedEffect::setPosition( const Vector2& v )")
    }

    void setDeep(const Engine::Float& v) override
    {
        ENGINE_TRY
            baseDeep = v;
            _BaseClass::setDeep(v + getEffDeepOffset());
        ENGINE_CATCH("void cFramedEffect::setDeep( const Float& v )")
    }

    // Without groups the control keeps its visibility and sits on the owner's
    // position and depth.
    virtual void setEffectFrame(const Engine::UInt& _frame)
    {
        ENGINE_TRY
            if (group >= groups.size()) {
                group = 0;
                frame = 0;
            }
            if (!groups.empty()) {
                frame = _frame < groups[group].size() ? _frame : 0;
                if (getEffVisible())
                    this->show();
                else
                    this->hide();
            }
            _BaseClass::setPosition(basePosition + getEffOffset());
            _BaseClass::setDeep(baseDeep + getEffDeepOffset());
        ENGINE_CATCH("void cFramedEffect::setEffectFrame( const UInt &_frame )")
    }

    virtual Engine::UInt getEffectFrame() { return frame; }

    virtual void setGroup(const Engine::UInt g)
    {
        ENGINE_TRY
            group = g < groups.size() ? g : 0;
            setEffectFrame(frame);
        ENGINE_CATCH("void cFramedEffect::setGroup( const UInt g )")
    }

    virtual const Engine::UInt& getGroup() { return group; }

    Engine::Bool getEffVisible() const { return current() ? current()->visible : false; }
    Engine::Vector2 getEffOffset() const { return current() ? current()->offset : Engine::Vector2(); }
    Engine::Float getEffDeepOffset() const { return current() ? current()->deepOffset : 0.0f; }

    const GROUPS& getGroups() const { return groups; }

private:
    cFramedEffect(Engine::cView* _parent, std::true_type) : _BaseClass(_parent, Engine::String()) {}
    cFramedEffect(Engine::cView* _parent, std::false_type) : _BaseClass(_parent) {}

    const sEffectFrame* current() const
    {
        if (group >= groups.size() || frame >= groups[group].size())
            return nullptr;
        return &groups[group][frame];
    }

    Engine::UInt group = 0;
    GROUPS groups;
    Engine::UInt frame = 0;
    Engine::Float baseDeep = 0;
    Engine::Vector2 basePosition;
};
