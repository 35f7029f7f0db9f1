#pragma once
// A dial: the control's texture drawn as a pie sector, a triangle fan from the
// centre swept from a start angle by a fraction of the full turn. Angles are
// measured from twelve o'clock, clockwise on screen. Optional shadow and corner
// pictures lie along the two bounding radii, shadows behind the dial and
// corners in front of it.

#include "engine/Ui/cControl.h"

namespace Engine {

class cPicture;

class cProgressRadial : public cControl {
public:
    Float restFor() const override { return restsAs(typeid(cProgressRadial)) ? controlRest() : 0.0f; }
    explicit cProgressRadial(cView* _parent);
    cProgressRadial(const cProgressRadial&) = delete;
    ~cProgressRadial() noexcept(false) override;

    void loadXML(iXML* xml_doc) override;
    // Shadows go one behind the dial, corners one in front.
    void setDeep(const Float& v) override;
    void makeElement(iGraphics::sElement& _element, UInt _frame, Float _alpha) override;

    virtual const Float& getValue() const;
    virtual void setValue(const Float& _value);
    virtual const Bool& getClockwise() const;
    virtual void setClockwise(const Bool& _value);
    virtual const Bool& getIncrease() const;
    virtual void setIncrease(const Bool& _value);
    virtual const UInt& getSides() const;
    virtual void setSides(const UInt& _value);

    const Float& getAngleOffset() const { return angleOffset; }
    cPicture* getShadowBegin() const { return shadowBegin; }
    cPicture* getShadowEnd() const { return shadowEnd; }
    cPicture* getCornerBegin() const { return cornerBegin; }
    cPicture* getCornerEnd() const { return cornerEnd; }

protected:
    // Lays the two pieces halfway out along the radius at the angle (radians).
    void placeEdge(cPicture* _shadow, cPicture* _corner, Float _angle);

    // A fraction of the full turn, 0 … 1.
    Float value = 0.0f;
    // Degrees.
    Float angleOffset = 0.0f;
    Bool clockwise = false;
    // The drawn fraction is the value itself, else its complement.
    Bool increase = false;
    UInt sides = 16;
    cPicture* shadowBegin = nullptr;
    cPicture* shadowEnd = nullptr;
    cPicture* cornerBegin = nullptr;
    cPicture* cornerEnd = nullptr;
};

} // namespace Engine
