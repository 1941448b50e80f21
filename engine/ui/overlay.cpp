/*
 * Registers the Overlay component and describes its `modal` field.
 */
#include "engine/ui/overlay.hpp"

namespace eng::ui {

ENG_REGISTER(Overlay)

void Overlay::describe(TypeBuilder<Overlay>& t) { t.field("modal", &Overlay::modal); }

}  // namespace eng::ui
