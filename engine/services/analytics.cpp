/*
 * Appends events as JSON lines to a file through a replaceable service that is created on first
 * use. logEvent() opens and closes the file for each event, and jsonString() escapes the name so
 * that an event stays on one line.
 */
#include "engine/services/analytics.hpp"

#include <fstream>

#include "engine/core/time.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/paths.hpp"

namespace eng {

namespace {
std::unique_ptr<Analytics>& service() {
    static std::unique_ptr<Analytics> s;
    return s;
}

std::string jsonString(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
            continue;
        }
        out += c;
    }
    return out + "\"";
}
}  // namespace

Analytics& Analytics::get() {
    if (!service()) service() = std::make_unique<LocalAnalytics>();
    return *service();
}

void Analytics::install(std::unique_ptr<Analytics> s) { service() = std::move(s); }

LocalAnalytics::LocalAnalytics(std::string file) : file_(std::move(file)) {}

void LocalAnalytics::logEvent(std::string_view name) {
    // Analytics must never disturb play: failures are only logged.
    std::string path = file_.empty() ? paths::dataFile("analytics.jsonl") : file_;
    std::ofstream out(path, std::ios::app);
    if (!out) {
        logWarning("analytics event not recorded: cannot open " + path);
        return;
    }
    out << "{\"event\": " << jsonString(name) << ", \"time\": " << Time::time() << "}\n";
}

}  // namespace eng
