/*
 * Maps text to keys and keys to text through the registered names of the Key enum; loose spellings
 * match because both sides are squashed.
 */
#include "engine/input/key_code.hpp"

#include <cctype>

namespace eng {

namespace {
std::string squash(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '_' && c != '-')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
    std::string n = squash(name);
    if (n.empty()) return std::nullopt;
    const auto& values = EnumNames<Key>::info().values;
    // Enum names are tried before digits and aliases: "Left Shift" squashes to "leftshift", and so
    // does LeftShift.
    for (const auto& [text, v] : values)
        if (squash(text) == n) return static_cast<Key>(v);
    // A lone digit is an offset from Alpha0, so Alpha0 to Alpha9 must stay consecutive in
    // ENG_KEYS: "3" gives Alpha3.
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (n[0] - '0'));
    struct Alias {
        const char* name;
        Key key;
    };
    // Compared as written, so an alias must be lower case with no blanks, underscores or hyphens.
    static const Alias aliases[] = {
        {"up", Key::UpArrow},
        {"down", Key::DownArrow},
        {"left", Key::LeftArrow},
        {"right", Key::RightArrow},
        {"enter", Key::Return},
        {"esc", Key::Escape},
        {"shift", Key::LeftShift},
        {"ctrl", Key::LeftControl},
        {"control", Key::LeftControl},
        {"leftctrl", Key::LeftControl},
        {"rightctrl", Key::RightControl},
        {"alt", Key::LeftAlt},
        {"del", Key::Delete},
    };
    for (const Alias& a : aliases)
        if (n == a.name) return a.key;
    return std::nullopt;
}

std::string keyName(Key k) {
    const std::string* n = EnumNames<Key>::info().nameOf(static_cast<int>(k));
    return n ? *n : std::string("None");
}

}  // namespace eng
