#pragma once
// Keeps the progress record on the device whenever the operating system may end
// the game without asking: when its window loses the focus, when it goes to the
// background, when memory runs low and when it is about to end, the record held
// by SingltonClass is saved. A failed save is logged and the game goes on.
#include "engine/platform/app_events.hpp"

class RecordKeeper {
  public:
    // From now until the returned subscription is dropped.
    [[nodiscard]] static eng::AppEvents::Subscription install();
    // Whether the event is one after which the process may be ended.
    static bool MaySoonEnd(eng::AppEvent e);
    // Saves the record now; false (and logged) when there is none or the save failed.
    static bool SaveNow();
};
