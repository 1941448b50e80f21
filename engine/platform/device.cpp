/*
 * Keeps process-wide switches in file-scope variables and answers queries about the machine, with
 * a sleep setting made before SDL's video starts only stored until applySleepTimeout() runs again.
 */
#include "engine/platform/device.hpp"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>

namespace eng {

namespace {
int sleepSetting = Device::kSystemSetting;
int frameRate = Device::kDefaultFrameRate;
bool quitAsked = false;
int networkOverride = -1;  // -1: ask the system

bool probeNetwork() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    // An interface can be listed without an address, hence the null test. The scan ends at the
    // first match, and the list is freed on either outcome.
    for (ifaddrs* i = list; i && !up; i = i->ifa_next)
        up = i->ifa_addr && (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) &&
             !(i->ifa_flags & IFF_LOOPBACK);
    freeifaddrs(list);
    return up;
}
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
// Zero and negative rates mean the default, so 0 is stored as -1.
void Device::setTargetFrameRate(int fps) { frameRate = fps > 0 ? fps : kDefaultFrameRate; }

bool Device::networkReachable() {
    // An override of 0 or 1 wins; otherwise the interfaces are probed afresh on each call.
    return networkOverride >= 0 ? networkOverride == 1 : probeNetwork();
}
void Device::setNetworkReachable(bool reachable) { networkOverride = reachable ? 1 : 0; }
void Device::clearNetworkOverride() { networkOverride = -1; }

void Device::quit() { quitAsked = true; }
bool Device::quitRequested() { return quitAsked; }

}  // namespace eng
