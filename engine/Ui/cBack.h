#pragma once
// A plain view that builds the static dressing of a screen from its layout
// node (pictures, nine-slice panels, texts and running particle effects, all
// its children). It draws nothing itself. Whole screens derive from it and
// read their own keys after the inherited `loadXML`.

#include "engine/Ui/cView.h"

namespace Engine {

class cBack : public cView {
public:
    Float restFor() const override { return restsAs(typeid(cBack)) ? viewRest() : 0.0f; }
    explicit cBack(cView* _parent);
    ~cBack() noexcept(false) override;

    // The view's keys, then `loadBack` with the same node.
    void loadXML(iXML* xml_doc) override;
    // Every call adds another set of decorations.
    virtual void loadBack(iXML* xml_doc);
};

} // namespace Engine
