/*
 * Holds one pixel size for the whole process; setSize ignores a zero or negative side and keeps
 * that side's last value.
 */
#include "engine/platform/screen.hpp"

namespace eng {

namespace {
int w = 1280, h = 720;
}

int Screen::width() { return w; }
int Screen::height() { return h; }
void Screen::setSize(int nw, int nh) {
    if (nw > 0) w = nw;
    if (nh > 0) h = nh;
}

}  // namespace eng
