#pragma once
// Opening links (store pages, web pages, mail) with the desktop's opener.
//
// Only http, https, mailto and itms links are opened; anything else (file:,
// javascript:, a bare word, a text starting with "-", control characters) is
// refused with a log line. The opener ("xdg-open" by default, looked up on PATH)
// is started directly with the link as its single argument, never through a shell,
// so characters such as ; | $ ` & and quotes in a link reach it unchanged.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::links {

// True when the link was handed to the opener (or to the handler below).
bool open(std::string_view url, std::string* error = nullptr);
bool isAllowed(std::string_view url, std::string* why = nullptr);

// The program started for each link.
void setOpener(std::string program);
const std::string& opener();

// Replaces starting the opener (tests, headless runs); null restores it. Links are
// checked before the handler sees them.
void setHandler(std::function<void(const std::string& url)> handler);
// Every link accepted in this process, oldest first.
const std::vector<std::string>& history();
// Waits until every opener started so far has ended, at most `seconds`; true if all did.
bool waitForOpeners(float seconds);

// The engine's URL escaping of text: UTF-8 bytes, a space becomes "+", bytes outside
// 32..126 and the characters @ & ; : < > = ? " ' / \ ! # % + $ , { } | ^ [ ] `
// become "%" and two lowercase hex digits; everything else stays.
std::string escape(std::string_view text);

}  // namespace eng::links
