/*
 * Keeps named integers in a map that mirrors a JSON file. The map is filled by the first call that
 * needs it, and a call that really changes a value rewrites the whole file before it returns. A
 * counter moves with those changes and with reloads, so that callers can tell when values they
 * have kept are out of date.
 */
#include "engine/platform/settings.hpp"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/platform/log.hpp"
#include "engine/platform/paths.hpp"

namespace eng {

namespace {
struct Store {
    bool loaded = false;
    unsigned changes = 0;
    // std::less<> lets find() take a string_view without building a std::string.
    std::map<std::string, int, std::less<>> values;
};
Store& store() {
    static Store s;
    return s;
}
std::string file() { return paths::dataFile("settings.json"); }

// A store of a few dozen integers; anything this big is not ours.
constexpr size_t kMaxFileBytes = 1u << 20;

void setAside(const std::string& why) {
    std::string aside = paths::freeName(file() + ".damaged");
    std::rename(file().c_str(), aside.c_str());
    logError("stored settings file " + file() + " " + why + "; kept as " + aside +
             ", starting with empty settings");
}

void load() {
    auto& s = store();
    if (s.loaded) return;
    // Set before reading, so that a missing or bad file is dealt with once and not again on every
    // call.
    s.loaded = true;
    s.values.clear();
    std::string text, error;
    std::error_code ec;
    // symlink_status() looks at the link itself, so a link to nowhere counts as present and goes
    // on to readFile(), while a missing file simply means an empty store.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file(), ec))) return;
    if (!paths::readFile(file(), text, &error, kMaxFileBytes)) {
        // A pipe or a directory in its place is not damaged data: leave it be.
        if (error.rfind("larger than", 0) == 0) return setAside("is " + error);
        logError("stored settings file " + file() + " cannot be read (" + error +
                 "); starting with empty settings");
        return;
    }
    auto j = nlohmann::json::parse(text, nullptr, false);
    // With exceptions turned off, a parse failure yields a discarded value, which is not an object
    // either, so this one test covers both cases.
    if (!j.is_object()) return setAside("is damaged");
    for (auto& [k, v] : j.items()) {
        // Stored settings are 32-bit integers; a wider number would wrap silently.
        bool fits = false;
        // Unsigned numbers are tested first, since 18446744073709551615 read as a long long would
        // become -1 and seem to fit. A fraction such as 1.5 takes neither branch and is refused.
        if (v.is_number_unsigned()) {
            fits = v.get<unsigned long long>() <= INT32_MAX;
        } else if (v.is_number_integer()) {
            long long n = v.get<long long>();
            fits = n >= INT32_MIN && n <= INT32_MAX;
        }
        if (!fits) {
            // Drops the entries already read, so a bad file is never half loaded.
            s.values.clear();
            return setAside("is damaged (\"" + k + "\" is not a 32-bit integer)");
        }
        s.values[k] = static_cast<int>(v.get<long long>());
    }
}

void save() {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : store().values) j[k] = v;
    std::string error;
    // After a failed write the new value still stands in memory, and the next change tries the
    // whole store again.
    if (!paths::writeFileAtomically(file(), j.dump(2) + "\n", &error))
        logError("stored settings not saved: " + error);
}
}  // namespace

int Settings::getInt(std::string_view key, int defaultValue) {
    load();
    auto it = store().values.find(key);
    return it == store().values.end() ? defaultValue : it->second;
}

void Settings::setInt(std::string_view key, int value) {
    load();
    auto it = store().values.find(key);
    // Setting the value already stored costs no disk write and leaves the counter alone.
    if (it != store().values.end() && it->second == value) return;
    store().values[std::string(key)] = value;
    ++store().changes;
    save();
}

bool Settings::hasKey(std::string_view key) {
    load();
    return store().values.find(key) != store().values.end();
}

void Settings::deleteKey(std::string_view key) {
    load();
    auto it = store().values.find(key);
    if (it == store().values.end()) return;
    store().values.erase(it);
    ++store().changes;
    save();
}

std::vector<std::string> Settings::keys() {
    load();
    std::vector<std::string> out;
    for (auto& [k, v] : store().values) out.push_back(k);
    return out;
}

void Settings::reload() {
    store().loaded = false;
    // Moves even if the file turns out to hold the same values.
    ++store().changes;
    load();
}

unsigned Settings::changes() { return store().changes; }

}  // namespace eng
