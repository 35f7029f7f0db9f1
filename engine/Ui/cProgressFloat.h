#pragma once
// A bar: a picture cropped from one side in proportion to a value against a
// maximum, with an optional lid picture riding on the moving edge. Callers
// write the values and then call `progressChanged`.

#include "engine/Ui/cPicture.h"

namespace Engine {

class cProgressFloat : public cPicture {
public:
    Float restFor() const override { return restsAs(typeid(cProgressFloat)) ? pictureRest() : 0.0f; }
    // The side whose edge moves; any other value draws the whole picture.
    enum eSide : UInt { SIDE_LEFT = 0, SIDE_RIGHT = 1, SIDE_TOP = 2, SIDE_BOTTOM = 3 };

    explicit cProgressFloat(cView* _parent);
    cProgressFloat(const cProgressFloat&) = delete;
    ~cProgressFloat() noexcept(false) override;

    void loadXML(iXML* xml_doc) override;
    void makeTransform() override;

    virtual const UInt& getSide() const;
    // Stored without marking the drawing changed.
    virtual void setSide(const UInt& _side);

    // Rebuilds the drawing and moves the lid onto the moving edge.
    void progressChanged();

    Float progressMaxValue = 100.0f;
    Float progressCurrentValue = 0.0f;
    // Where the bar begins: the part from the fixed edge up to this value is
    // cropped as well, so the bar shows the span between the two values.
    Float progressStartValue = 0.0f;
    cPicture* lid = nullptr;

protected:
    UInt side = SIDE_TOP;
};

} // namespace Engine
