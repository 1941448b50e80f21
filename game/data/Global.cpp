/*
 * Serves store links, ad units and the feedback address from a JSON settings file. The first
 * getter call reads and checks the file, and later calls reuse the cached result until
 * ReloadSettings empties it. A file that cannot be read or fails a check is logged and gives empty
 * settings, which are cached as well, so the error is not repeated on each call.
 */
#include "game/data/Global.hpp"

#include <nlohmann/json.hpp>
#include <map>
#include <optional>

#include "engine/platform/log.hpp"
#include "engine/platform/paths.hpp"

namespace {

struct GameSettings {
    std::string appPackage;
    std::string hosts[5];  // by MARKEET, then the host for any other store kind
    std::string moreAppsLink;
    std::map<std::string, std::string, std::less<>> adUnits, testAdUnits;
    std::string feedbackAddress;
};

// Entry i names the JSON key that fills hosts[i], so this order must match the indices used in
// MarkeetLink.
const char* const kHostKeys[5] = {"GOOGLE_PLAY", "APP_STORE", "AMAZON", "SAMSUNG", "other"};

std::optional<GameSettings>& cached() {
    static std::optional<GameSettings> s;
    return s;
}

// The where argument is only a prefix for the error text: "storeHosts." with key "AMAZON" reports
// "storeHosts.AMAZON: missing".
std::string text(const nlohmann::json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) throw std::runtime_error(where + key + ": missing");
    if (!it->is_string())
        throw std::runtime_error(where + key + ": expected text, got " + it->dump());
    return it->get<std::string>();
}

// An optional object of texts by name.
std::map<std::string, std::string, std::less<>> texts(const nlohmann::json& doc, const char* key) {
    std::map<std::string, std::string, std::less<>> out;
    auto it = doc.find(key);
    // An absent section simply gives an empty map, but a single entry that is not text throws and
    // so rejects the whole file.
    if (it == doc.end()) return out;
    if (!it->is_object()) throw std::runtime_error(std::string(key) + ": expected an object");
    for (auto& [name, value] : it->items())
        out[name] = text(*it, name.c_str(), std::string(key) + ".");
    return out;
}

GameSettings readSettings() {
    GameSettings s;
    const std::string shown = eng::paths::display(Global::kSettingsFile);
    std::string content;
    if (!eng::paths::readFile(eng::paths::asset(Global::kSettingsFile), content)) {
        eng::logError(shown + ": cannot read the game settings; store links are empty");
        return s;
    }
    try {
        nlohmann::json doc = nlohmann::json::parse(content);
        if (!doc.is_object()) throw std::runtime_error("expected an object");
        // Filled separately from s, so an error halfway returns the untouched empty s and not a
        // half-read mix.
        GameSettings read;
        read.appPackage = text(doc, "appPackage", "");
        read.moreAppsLink = text(doc, "moreAppsLink", "");
        auto hosts = doc.find("storeHosts");
        if (hosts == doc.end() || !hosts->is_object())
            throw std::runtime_error("storeHosts: expected an object");
        for (int i = 0; i < 5; ++i) read.hosts[i] = text(*hosts, kHostKeys[i], "storeHosts.");
        read.adUnits = texts(doc, "adUnits");
        read.testAdUnits = texts(doc, "testAdUnits");
        // Optional, unlike the package, link and hosts above: absent leaves it empty, while a
        // value that is not text still fails the file.
        if (doc.contains("feedbackAddress"))
            read.feedbackAddress = text(doc, "feedbackAddress", "");
        return read;
    } catch (const std::exception& e) {
        eng::logError(shown + ": " + e.what() + "; store links are empty");
        return s;
    }
}

const GameSettings& settings() {
    if (!cached()) cached() = readSettings();
    return *cached();
}

}  // namespace

// Only drops the cache; the file is read again at the next getter call. The getters return copies,
// so callers hold nothing that this invalidates.
void Global::ReloadSettings() { cached().reset(); }

std::string Global::appPackage() { return settings().appPackage; }

std::string Global::MarkeetLink() {
    const GameSettings& s = settings();
    switch (currentMarkeet) {
        case MARKEET::GOOGLE_PLAY:
            return "http://" + s.hosts[0] + "/store/apps/details?id=" + s.appPackage;
        case MARKEET::APP_STORE:
            return "itms://" + s.hosts[1] + "/apps/" + s.appPackage;
        case MARKEET::AMAZON:
            return "http://" + s.hosts[2] + "/gp/mas/dl/android?p=" + s.appPackage;
        case MARKEET::SAMSUNG:
            return "http://" + s.hosts[3] +
                   "/earth/appquery/appDetail.as?COUNTRY_CODE=PAK&appId=" + s.appPackage;
    }
    // Reached by any store kind without a case above, which uses the fifth host.
    return "https://" + s.hosts[4] + "/store/apps/details?id=" + s.appPackage;
}

std::string Global::MoreappsLink() {
    // Only this store has a separate link for more apps; the others fall back to the game's own
    // store page.
    if (currentMarkeet == MARKEET::GOOGLE_PLAY) return settings().moreAppsLink;
    return MarkeetLink();
}

namespace {
std::string lookup(const std::map<std::string, std::string, std::less<>>& m, std::string_view k) {
    auto it = m.find(k);
    // An unknown name gives an empty string, just like an entry with empty text, so callers cannot
    // tell the two apart.
    return it == m.end() ? std::string() : it->second;
}
}  // namespace

std::string Global::AdUnit(std::string_view name) { return lookup(settings().adUnits, name); }
std::string Global::TestAdUnit(std::string_view name) {
    return lookup(settings().testAdUnits, name);
}
std::string Global::FeedbackAddress() { return settings().feedbackAddress; }
