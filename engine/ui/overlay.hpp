#pragma once
// Lifts a UI panel onto the screen layer above the immediate drawing: dialogs,
// banners and full-screen panels that must cover the crosshair and the other
// onGUI drawing, and come first for pointers.
//
//   {"name": "PauseDialog", "components": [{"type": "RectTransform", ...},
//     {"type": "Image", ...}, {"type": "Overlay"}], "children": [...]}
//
// The panel stays where it is in its canvas (same layout, same paths); its graphics
// and those of everything below it are drawn after every component's onGUI (see
// screen_layers.hpp: the UiSystem's kOverlayOrder layer), in canvas order. While it
// is shown (its object active in the hierarchy and the component enabled), pointers
// are tested against the overlays first. A `modal` overlay (the default: dialogs,
// full-screen panels) takes every pointer while shown: a press anywhere goes to its
// own controls or to nothing, never to the UI beneath nor to the game view
// (UiSystem::isOverUi is true everywhere). With `modal` off (a banner along an
// edge) only the pointers on its own graphics are taken.
#include "engine/core/component.hpp"

namespace eng::ui {

class Overlay : public Component {
    ENG_COMPONENT(Overlay)
    bool modal = true;
};

}  // namespace eng::ui
