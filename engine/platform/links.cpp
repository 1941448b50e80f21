/*
 * Checks a link, records it, then passes it to a handler or starts the desktop's opener as a
 * separate process. open() runs these steps in order, and spawnOpener() leaves a detached thread
 * behind to collect the finished process and lower the running count. waitForOpeners() sleeps
 * until that count is zero. The mutex covers only the count, so the opener name, the handler and
 * the history rely on use from one thread.
 */
#include "engine/platform/links.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/platform/log.hpp"

extern char** environ;

namespace eng::links {

namespace {

std::string openerProgram = "xdg-open";
std::function<void(const std::string&)> handler;
std::vector<std::string> accepted;

// Openers still running; each is waited for by a small thread so none is left a zombie.
std::mutex runningMutex;
std::condition_variable runningChanged;
int running = 0;

// Folds ASCII letters only, whatever the locale, which is enough to compare scheme names.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Success means the process started, not that the link was shown: its exit status is collected but
// not looked at.
bool spawnOpener(const std::string& url, std::string* error) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener must not read the game's input (a driver script may come on stdin).
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The argument array needs writable characters, so the program name and the link are copied
    // into local strings.
    std::string program = openerProgram;
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error code directly, so the message uses rc and not errno.
    if (rc != 0) {
        if (error) *error = "cannot start " + program + ": " + std::strerror(rc);
        return false;
    }
    {
        // Counted before the thread exists, so the matching decrement cannot come first.
        std::lock_guard lock(runningMutex);
        ++running;
    }
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait; it is then simply repeated.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        std::lock_guard lock(runningMutex);
        --running;
        runningChanged.notify_all();
    }).detach();
    return true;
}

}  // namespace

bool isAllowed(std::string_view url, std::string* why) {
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (url.empty()) return refuse("the link is empty");
    if (url.size() > 65536) return refuse("the link is too long");
    // Read as unsigned, UTF-8 bytes are 0x80 and up and pass; as signed characters they would be
    // negative and refused.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return refuse("the link holds control characters");
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return refuse("the link has no scheme");
    std::string scheme = lower(url.substr(0, colon));
    std::string_view rest = url.substr(colon + 1);
    if (scheme == "mailto") {
        if (rest.empty()) return refuse("the mail link has no address");
        return true;
    }
    if (scheme == "http" || scheme == "https" || scheme == "itms") {
        if (rest.size() < 3 || rest.substr(0, 2) != "//") return refuse("the link has no host");
        return true;
    }
    return refuse("only http, https, mailto and itms links are opened");
}

bool open(std::string_view url, std::string* error) {
    std::string why;
    std::string text(url);
    if (!isAllowed(url, &why)) {
        logWarning("not opening the link \"" + text + "\": " + why);
        if (error) *error = why;
        return false;
    }
    // Recorded before opening, so the history also holds links whose opener failed to start.
    accepted.push_back(text);
    logInfo("open link: " + text);
    if (handler) {
        handler(text);
        return true;
    }
    std::string err;
    if (!spawnOpener(text, &err)) {
        logWarning(err);
        if (error) *error = err;
        return false;
    }
    return true;
}

void setOpener(std::string program) { openerProgram = std::move(program); }
const std::string& opener() { return openerProgram; }
void setHandler(std::function<void(const std::string&)> h) { handler = std::move(h); }
const std::vector<std::string>& history() { return accepted; }

bool waitForOpeners(float seconds) {
    std::unique_lock lock(runningMutex);
    // The condition is tested before sleeping, so with no opener running this returns true at
    // once, even for zero seconds.
    return runningChanged.wait_for(lock, std::chrono::duration<float>(seconds),
                                   [] { return running == 0; });
}

std::string escape(std::string_view text) {
    static const char* kEscaped = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
    static const char* kHex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 3);
    // Works byte by byte, so a multi-byte character becomes several escapes: "a b/é" gives
    // "a+b%2f%c3%a9".
    for (unsigned char c : text) {
        if (c == ' ') {
            out += '+';
        } else if (c < 32 || c > 126 || std::strchr(kEscaped, c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace eng::links
