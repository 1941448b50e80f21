#include "engine/platform/device.hpp"

#include <SDL.h>

namespace eng {

namespace {
int sleepSetting = Device::kSystemSetting;
int frameRate = Device::kDefaultFrameRate;
bool quitAsked = false;
}  // namespace

int Device::systemMemorySize() { return SDL_GetSystemRAM(); }

int Device::sleepTimeout() { return sleepSetting; }

void Device::setSleepTimeout(int value) {
    sleepSetting = value;
    applySleepTimeout();
}

void Device::applySleepTimeout() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (sleepSetting == kNeverSleep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

int Device::targetFrameRate() { return frameRate; }
void Device::setTargetFrameRate(int fps) { frameRate = fps > 0 ? fps : kDefaultFrameRate; }

void Device::quit() { quitAsked = true; }
bool Device::quitRequested() { return quitAsked; }

}  // namespace eng
