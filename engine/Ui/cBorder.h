#pragma once
// A picture drawn as a nine-slice frame: the picture's source rectangle is cut
// by the two slice sizes into four corners, four edges and a middle, laid out
// over the control's rectangle widened by the outset. Corners keep their size;
// edges and the middle are stretched or tiled. A border also builds the
// decorations of its layout node as its children.

#include "engine/Ui/cPicture.h"

namespace Engine {

class cBorder : public cPicture {
public:
    Float restFor() const override { return restsAs(typeid(cBorder)) ? pictureRest() : 0.0f; }
    explicit cBorder(cView* parent);
    ~cBorder() noexcept(false) override;

    void loadXML(iXML* xml_doc) override;
    void makeSprites(SPRITES& _sprites, UInt _frame, Float _alpha) override;

    const Vector2& getTextureSize() const { return textureSize; }
    const Vector2& getSliceTopLeft() const { return sliceTopLeft; }
    const Vector2& getSliceBottomRight() const { return sliceBottomRight; }
    const Vector2& getOutset() const { return outset; }

protected:
    // One sprite from a texture rectangle (texels) to a screen rectangle.
    void addPiece(SPRITES& _sprites, const cRect& _texels, const cRect& _screen, Float _alpha);
    // Tiles of the piece's texture, the last ones cut; stretched when the tile
    // has no size or there is no picture.
    void addTiledPiece(SPRITES& _sprites, const cRect& _texels, const cRect& _screen, Float _alpha);

    Vector2 textureSize;
    Vector2 sliceTopLeft;
    Vector2 sliceBottomRight;
    Vector2 outset;
    Bool tileTop = false;
    Bool tileLeft = false;
    Bool tileRight = false;
    Bool tileBottom = false;
    Bool tileMiddle = false;

private:
    // The current picture's source rectangle and texture size in texels; false
    // without a picture.
    Bool sourceRect(cRect& _rect, Float& _width, Float& _height);
};

} // namespace Engine
