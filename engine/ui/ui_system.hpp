#pragma once
// The UI service: routes the mouse and fingers to the controls under them at the
// start of the frame (through the input's pointer router, so named buttons pressed
// on screen read as held in that same frame), and draws every canvas over the 3D
// view, under the components' onGUI drawing (the crosshair).
//
// The canvases are a screen layer (order kLayerOrder, below 0) that the renderer
// draws, and the overlays (overlay.hpp: dialogs, banners, full-screen panels) a
// second one (order kOverlayOrder, above 0) over the onGUI drawing; when no
// renderer drew this frame (tests without one), render() draws both and runs the
// components' onGUI between them itself. Add it after the renderer's system:
//   engine.addSystem(std::make_unique<eng::InputSystem>());
//   engine.addSystem(<renderer system>);
//   engine.addSystem(std::make_unique<eng::UiSystem>());
#include <map>

#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/math/vec.hpp"

namespace eng {

class UiSystem : public System, public PointerRouter {
  public:
    UiSystem();
    ~UiSystem() override;

    void beginFrame() override;
    void render() override;
    void sceneUnloading() override;

    static constexpr int kLayerOrder = -100;
    static constexpr int kOverlayOrder = 100;

    // The control with the keyboard focus (an input field), or null.
    static Component* focus();
    static void setFocus(Component* c);
    // Whether a press at this point would land on the UI rather than the game view
    // (anywhere while a modal overlay is shown).
    static bool isOverUi(Vec2 screenPos);
    // A modal overlay (a dialog, a full-screen panel) is shown: the game beneath
    // takes no input.
    static bool modalShown();
    // The system in the engine, if one was added.
    static UiSystem* current();

    // Routes one frame's pointer events; the input calls it.
    void routePointers(const std::vector<PointerEvent>& events) override;

  private:
    struct Pointer {
        bool down = false;
        Vec2 pos;
        Vec2 pressPos;
        Ref<Component> target;
    };
    void drawCanvases();
    void drawOverlays();
    std::map<int, Pointer> pointers_;
    Ref<Component> hover_;
    int layer_ = 0, overlayLayer_ = 0;
    int overlayFrame_ = -1;
    int drawnFrame_ = -1;
};

}  // namespace eng
