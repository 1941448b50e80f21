#pragma once
// The loading overlay of the front-end screens: a full-screen panel that takes
// every press while the next screen loads, with a bar and a percentage that
// follow the asynchronous load. Only the first switch asked of an overlay
// happens: a second press while it loads changes nothing.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.hpp"

namespace eng {
struct AsyncLoad;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace eng

class LoadingOverlay : public eng::Component {
    ENG_COMPONENT(LoadingOverlay)

    eng::Ref<eng::ui::Image> bar;   // filled horizontally with the progress
    eng::Ref<eng::ui::Text> label;  // "LOADING 90%"

    // Shows the overlay and starts the switch; false when a switch is already under way.
    bool Open(std::string_view scene, bool async = true);
    // Shows the overlay without a switch (a wait before the switch, a screen's own routine).
    void Show();
    bool switching() const { return switching_; }

    void update() override;

  private:
    void showProgress(float p);
    std::shared_ptr<eng::AsyncLoad> load_;
    bool switching_ = false;
};

// The overlay on `loading`, when it has one; the screens' loading field is an object.
LoadingOverlay* OverlayOf(const eng::Ref<eng::GameObject>& loading);
