#pragma once
// A UI picture: `sprite` (a PNG under assets/, or none for a plain colour) tinted by
// `color`. With `imageType` Filled only part of it is drawn, `fillAmount` (0..1):
//   Horizontal  from the left (fillOrigin 0) or the right (1)
//   Vertical    from the bottom (0) or the top (1)
//   Radial360   a sweep about the centre starting at the bottom (0), right (1),
//               top (2) or left (3), clockwise unless `fillClockwise` is off
// Health bars and timers set fillAmount from code.
#include "engine/assets/asset_ref.hpp"
#include "engine/render/image.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_mesh.hpp"

namespace eng::ui {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
    ENG_COMPONENT(Image)
    AssetRef<eng::Image> sprite;
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;

    void SetFillAmount(float f) { fillAmount = f; }
    // Sizes the RectTransform to the picture's pixels.
    void setNativeSize();

    // The picture to draw now (a control may swap it), or null.
    const eng::Image* picture() const;
    void setSpriteOverride(const eng::Image* p) { override_ = p; }

    // The triangles for rectangle `r` in colour `c`.
    void buildMesh(UiMesh& out, const Rect& r, Color c) const;
    void draw() override;

  private:
    const eng::Image* override_ = nullptr;
};

}  // namespace eng::ui

ENG_ENUM(eng::ui::ImageType, "Simple", "Filled")
ENG_ENUM(eng::ui::FillMethod, "Horizontal", "Vertical", "Radial360")
