#pragma once
// What is drawn on the screen each frame, in this order:
//   1. the 3D picture: every enabled camera by depth (done once per frame, before
//      any 2D drawing: the first 2D draw of a frame triggers it if need be);
//   2. the screen layers added here with an order below 0, ascending;
//   3. every component's onGUI (Engine::callOnGUI);
//   4. the screen layers with order 0 or above, ascending;
//   5. the frame-time display, when switched on;
//   6. whatever systems added after the renderer draw in their own render().
// UI canvases that should sit under immediate drawings (the crosshair) add a layer
// below 0; overlays that must cover everything add one at 0 or above (the UI's
// overlay panels, ui/overlay.hpp, are one at 100).
// Layers also run with the null renderer (headless), drawing through the painter
// that draws nothing.
#include <functional>

namespace eng::screen_layers {

using Layer = std::function<void()>;
// Returns an id for remove().
int add(int order, Layer draw);
void remove(int id);
// Runs steps 2 to 4; the renderers call it.
void drawAll();

}  // namespace eng::screen_layers
