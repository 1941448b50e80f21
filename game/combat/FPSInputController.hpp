#pragma once
// Turns the player's controls into actions, once per frame: zoom from the zoom
// slider, the crosshair picture from a ray along the view, aim, movement, jump,
// boost and breath, fire, the zoom button, reload, gun switch and aim offset.
// It owns the zoom slider, the scope overlay, the ammunition counter and the
// pain overlay object. Reachable as FPSInputController::instance from its first
// active frame on.
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/last_result.hpp"

namespace eng {
class Camera;
namespace ui {
class Slider;
class Text;
}  // namespace ui
}  // namespace eng
class FPSController;
class GunHanddle;
class GunMecanim;

class FPSInputController : public eng::Component {
    ENG_COMPONENT(FPSInputController)

    static eng::Ref<FPSInputController> instance;

    eng::Ref<GunHanddle> gunHanddle;
    eng::Ref<GunMecanim> mygun;
    eng::Ref<FPSController> FPSmotor;
    eng::Ref<eng::ui::Slider> slid;
    eng::Ref<eng::GameObject> zoomimage;
    eng::Ref<eng::GameObject> painImage;
    eng::Ref<eng::ui::Text> ammoText;
    // Between the aim-offset buttons: the offset dialled in, empty while it is zero.
    eng::Ref<eng::ui::Text> offsetText;
    bool showCrosshair = true;
    eng::Ref<eng::Camera> mainCam;

    void start() override;
    void update() override;
    // The scope overlay follows the zoom of the gun looked through, once that
    // gun's own step of the frame is done (a reload drops the zoom). Whoever
    // shows or hides the overlay after the frame's updates (the first-play shoot
    // hint) keeps it so until the next frame.
    void lateUpdate() override;

    // Starting cartridges of the level: the gun's chambered count.
    void GiveBullets(int ammo);
    void ToggleZoomBtn();
    void valuchna();
    void valuchna2() {}
    void EnableZoom();
    void DisableZoom();

  private:
    // The guns in the player's hands: the gun handle's, else the one found at start.
    template <class F>
    void eachGun(F f);
    void showAmmo();
    void aimCrosshair();

    // The player's choices this controller follows, read again only after the stored
    // settings changed.
    struct Options {
        float lookX[2], lookY[2];  // by zoomed
        bool breathLimit, breathToggle, firstPlay;
    };
    const Options& options();

    bool overlayAtUpdate_ = false;  // the scope overlay as this frame's update found it
    bool breathHeld_ = false;       // the breath the player holds, by hold or by toggle
    bool ammoEndedShown_ = false;
    Options options_{};
    unsigned optionsRead_ = 0;
    bool optionsKnown_ = false;
    // The counts' and the aim offset's lines, written out again only when they change.
    struct Counts {
        int in, clip, pack, infinite;
    };
    eng::LastResult<Counts, std::string> ammoLine_;
    eng::LastResult<eng::Vec2, std::string> offsetLine_;
};
