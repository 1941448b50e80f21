#pragma once
// Facts about the machine and process-wide platform switches.
namespace eng {

class Device {
  public:
    // Installed memory in megabytes.
    static int systemMemorySize();

    // Screen dimming and sleeping while the game runs: kNeverSleep keeps the screen
    // awake, kSystemSetting follows the desktop. Other values (seconds) are kept but a
    // desktop cannot honour them, so they behave like kSystemSetting.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;
    static int sleepTimeout();
    static void setSleepTimeout(int value);
    // Re-applies the sleep setting (the window calls it once the video system is up).
    static void applySleepTimeout();

    // Frames per second the window's loop aims for; kDefaultFrameRate (the platform
    // default) runs at the display's rate when vsync is on, else at most 60.
    static constexpr int kDefaultFrameRate = -1;
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);

    // Whether the device can reach a network: on a desktop, whether some network
    // interface other than loopback is up and running. Tests and headless runs set
    // it (setNetworkReachable); clearNetworkOverride() returns to the probe.
    static bool networkReachable();
    static void setNetworkReachable(bool reachable);
    static void clearNetworkOverride();

    // Asks the game to end after the current frame. The window asks too when it is
    // closed; the engine reads the request (Engine::quitRequested).
    static void quit();
    static bool quitRequested();
};

}  // namespace eng
