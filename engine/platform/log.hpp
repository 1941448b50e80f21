#pragma once
// The engine log: plain lines to stderr and to the log file in the data directory.
// Text is kept verbatim, including markup such as "<color=red>...</color>".
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

void logInfo(std::string_view text);
void logWarning(std::string_view text);
void logError(std::string_view text);

namespace log {
// Opens (appends to) the log file; until then lines go to stderr only.
void openFile(const std::string& path);
// Every line logged in this process, oldest first (kept for the automation driver).
const std::vector<std::string>& lines();
bool contains(std::string_view text);
}  // namespace log

}  // namespace eng
