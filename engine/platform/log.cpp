/*
 * Writes each message to stderr, to the log file once one is open, and to a list in memory that
 * lines() and contains() read, with write() adding the prefix for the level.
 */
#include "engine/platform/log.hpp"

#include <cstdio>

namespace eng {

namespace {
struct LogState {
    std::FILE* file = nullptr;
    std::vector<std::string> lines;
    ~LogState() {
        if (file) std::fclose(file);
    }
};
LogState& state() {
    // Built on first use, so logging works even while other files' static objects are being
    // constructed.
    static LogState s;
    return s;
}

void write(LogLevel level, std::string_view text) {
    auto& s = state();
    std::string line;
    if (level == LogLevel::Warning) line = "warning: ";
    if (level == LogLevel::Error) line = "error: ";
    line += text;
    std::fprintf(stderr, "%s\n", line.c_str());
    if (s.file) {
        std::fprintf(s.file, "%s\n", line.c_str());
        // Flushed per line so that the file is complete up to the last message if the process
        // crashes.
        std::fflush(s.file);
    }
    s.lines.push_back(std::move(line));
}
}  // namespace

void logInfo(std::string_view text) { write(LogLevel::Info, text); }
void logWarning(std::string_view text) { write(LogLevel::Warning, text); }
void logError(std::string_view text) { write(LogLevel::Error, text); }

namespace log {
void openFile(const std::string& path) {
    auto& s = state();
    if (s.file) std::fclose(s.file);
    s.file = std::fopen(path.c_str(), "a");
    // The previous file is already closed here, so this warning reaches only stderr and the list.
    if (!s.file) logWarning("cannot open the log file " + path);
}
const std::vector<std::string>& lines() { return state().lines; }
bool contains(std::string_view text) {
    for (const auto& l : state().lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}
}  // namespace log

}  // namespace eng
