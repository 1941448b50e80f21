// Automation-driver steps for the run values that one screen hands to the
// next, so that a script can open the level in any mode without the screens
// before it, and check what the level handed to the outcome screen:
//
//   runvalue set modeType Hunter        (Survival, Hunter, Campaign or 0..2)
//   runvalue set CurrentLevel 4
//   runvalue get Score
//   expect runvalue Score 250           (also leveldone, levelfail, failMessage, showOpening)
//
// and two checks of what the level did:
//
//   expect analytics "A" "B" ...        the local analytics file holds these
//                                       events in this order (others may lie between)
//   expect enabled PATH:Type            the component is enabled (frozen NPCs are not)
//   expect disabled PATH:Type
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets/field_text.hpp"
#include "engine/core/component.hpp"
#include "engine/driver/driver.hpp"
#include "engine/platform/paths.hpp"
#include "game/data/RunValues.hpp"

namespace {

constexpr auto toInt = &eng::Driver::toInt;

std::string read(const std::string& name, std::string& out) {
    if (name == "modeType")
        out = *eng::EnumNames<ModeType>::info().nameOf(static_cast<int>(RunValues::modeType));
    else if (name == "CurrentLevel")
        out = std::to_string(RunValues::CurrentLevel);
    else if (name == "leveldone")
        out = RunValues::leveldone ? "true" : "false";
    else if (name == "levelfail")
        out = RunValues::levelfail ? "true" : "false";
    else if (name == "Score")
        out = std::to_string(RunValues::Score);
    else if (name == "failMessage")
        out = RunValues::failMessage;
    else if (name == "showOpening")
        out = RunValues::showOpening ? "true" : "false";
    else
        return "no run value \"" + name +
               "\" (modeType, CurrentLevel, leveldone, levelfail, Score, failMessage, showOpening)";
    return {};
}

std::string write(const std::string& name, const std::string& v) {
    int n = 0;
    auto flag = [&](bool& b) -> std::string {
        if (v != "true" && v != "false") return name + " is true or false";
        b = v == "true";
        return {};
    };
    if (name == "modeType") {
        auto byName = eng::EnumNames<ModeType>::info().valueOf(v);
        if (byName)
            n = *byName;
        else if (!toInt(v, n) || n < 0 || n > 2)
            return "modeType is Survival, Hunter or Campaign";
        RunValues::modeType = static_cast<ModeType>(n);
    } else if (name == "CurrentLevel" || name == "Score") {
        if (!toInt(v, n)) return name + " is a whole number";
        (name == "Score" ? RunValues::Score : RunValues::CurrentLevel) = n;
    } else if (name == "leveldone") {
        return flag(RunValues::leveldone);
    } else if (name == "levelfail") {
        return flag(RunValues::levelfail);
    } else if (name == "failMessage") {
        RunValues::failMessage = v;
    } else if (name == "showOpening") {
        return flag(RunValues::showOpening);
    } else {
        std::string ignored;
        return read(name, ignored);
    }
    return {};
}

// Event names of the local analytics file, oldest first.
std::vector<std::string> analyticsEvents() {
    std::string text;
    std::vector<std::string> out;
    if (!eng::paths::readFile(eng::paths::dataFile("analytics.jsonl"), text)) return out;
    const std::string key = "{\"event\": \"";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
        at += key.size();
        size_t end = text.find('"', at);
        if (end == std::string::npos) break;
        out.push_back(text.substr(at, end - at));
    }
    return out;
}

eng::Driver::Step enabledCheck(bool want) {
    return [want](const eng::Driver::Args& a, eng::Driver&) -> std::string {
        if (a.size() != 2) return "usage: expect enabled|disabled PATH:Type";
        std::string err;
        eng::Component* c = eng::resolveComponent(a[1], &err);
        if (!c) return err;
        if (c->enabled() == want) return {};
        return a[1] + " is " + (want ? "disabled" : "enabled");
    };
}

const bool added [[maybe_unused]] = [] {
    eng::Driver::addStep("runvalue", [](const eng::Driver::Args& a, eng::Driver& d) -> std::string {
        if (a.size() == 3 && a[1] == "get") {
            std::string v;
            if (auto err = read(a[2], v); !err.empty()) return err;
            d.out() << a[2] << " = " << v << "\n";
            return {};
        }
        if (a.size() == 4 && a[1] == "set") return write(a[2], a[3]);
        return "usage: runvalue get NAME | runvalue set NAME VALUE";
    });
    eng::Driver::addStep(
        "runvalue",
        [](const eng::Driver::Args& a, eng::Driver&) -> std::string {
            if (a.size() != 3) return "usage: expect runvalue NAME VALUE";
            std::string v;
            if (auto err = read(a[1], v); !err.empty()) return err;
            return v == a[2] ? std::string()
                             : a[1] + " is \"" + v + "\", expected \"" + a[2] + "\"";
        },
        true);
    eng::Driver::addStep(
        "analytics",
        [](const eng::Driver::Args& a, eng::Driver&) -> std::string {
            if (a.size() < 2) return "usage: expect analytics \"EVENT\" ...";
            std::vector<std::string> events = analyticsEvents();
            size_t next = 1;
            for (const std::string& e : events)
                if (next < a.size() && e == a[next]) ++next;
            if (next == a.size()) return {};
            std::string all;
            for (const std::string& e : events) all += (all.empty() ? "" : ", ") + e;
            return "no \"" + a[next] + "\" in order in the analytics file (" + all + ")";
        },
        true);
    eng::Driver::addStep("enabled", enabledCheck(true), true);
    eng::Driver::addStep("disabled", enabledCheck(false), true);
    return true;
}();

}  // namespace
