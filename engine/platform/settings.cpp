#include "engine/platform/settings.hpp"

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/platform/log.hpp"
#include "engine/platform/paths.hpp"

namespace eng {

namespace {
struct Store {
    bool loaded = false;
    std::map<std::string, int, std::less<>> values;
};
Store& store() {
    static Store s;
    return s;
}
std::string file() { return paths::dataFile("settings.json"); }

void load() {
    auto& s = store();
    if (s.loaded) return;
    s.loaded = true;
    s.values.clear();
    std::string text;
    if (!paths::readFile(file(), text)) return;
    auto j = nlohmann::json::parse(text, nullptr, false);
    bool ok = j.is_object();
    if (ok)
        for (auto& [k, v] : j.items()) {
            if (!v.is_number_integer()) {
                ok = false;
                break;
            }
            s.values[k] = v.get<int>();
        }
    if (!ok) {
        s.values.clear();
        std::string aside = file() + ".damaged";
        std::rename(file().c_str(), aside.c_str());
        logError("stored settings file " + file() + " is damaged; kept as " + aside +
                 ", starting with empty settings");
    }
}

void save() {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : store().values) j[k] = v;
    std::string error;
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
    if (it != store().values.end() && it->second == value) return;
    store().values[std::string(key)] = value;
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
    load();
}

}  // namespace eng
