#pragma once
// Size of the screen (the window's drawable area) in pixels. The window shell
// sets it; headless runs keep the default 1280x720.
namespace eng {

class Screen {
  public:
    static int width();
    static int height();
    static void setSize(int w, int h);
};

}  // namespace eng
