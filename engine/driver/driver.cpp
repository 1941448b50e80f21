/*
 * Runs test scripts against the engine, one step per line. Each line is split into tokens, and the
 * first token picks a handler from a shared table; after "expect" the second token picks one from
 * a separate table, with a field comparison as the fallback. A handler gets the tokens and the
 * driver, and answers with an empty string or the reason it failed, which run() reports before it
 * stops. Of the built-in steps, load, frames and wait move the engine on; the others read or
 * change its state between frames. The tables belong to the program and not to one Driver, so an
 * added step is known to every driver.
 */
#include "engine/driver/driver.hpp"

#include <cmath>
#include <istream>
#include <map>
#include <ostream>

#include "engine/assets/field_text.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/platform/app_events.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/settings.hpp"

namespace eng {

namespace {
// Two maps, so that one word can be both a step and an expectation, as "setting", "position" and
// "timescale" are.
struct StepTable {
    std::map<std::string, Driver::Step> steps;
    std::map<std::string, Driver::Step> expectations;
};
StepTable& table();

// Checks for an exact token count and returns the usage text when it is off. The count includes
// the step's own word, so "load SCENE" asks for 2.
std::string need(const Driver::Args& a, size_t n, const char* usage) {
    return a.size() == n ? std::string() : std::string("usage: ") + usage;
}

// Being constants at namespace scope, these can be called by their short names inside the step
// lambdas without a capture.
constexpr auto toInt = &Driver::toInt;
constexpr auto toFloat = &Driver::toFloat;

// Compares two JSON texts: numbers (and lists of numbers) within a tolerance, else exactly.
bool compareValues(const std::string& actual, const std::string& op, const std::string& wanted,
                   std::string* error) {
    // Brackets and commas become blanks in a private copy, so "[1, 2, 3]" reads as three numbers.
    // One piece that strtod cannot read makes the whole text count as not numeric.
    auto parseNums = [](std::string s, std::vector<double>& out) {
        for (char& c : s)
            if (c == '[' || c == ']' || c == ',') c = ' ';
        const char* p = s.c_str();
        char* end = nullptr;
        for (;;) {
            while (*p == ' ') ++p;
            // An empty or blank text holds no number, so it is left to the exact comparison.
            if (!*p) return !out.empty();
            double v = std::strtod(p, &end);
            if (end == p) return false;
            out.push_back(v);
            p = end;
        }
    };
    std::vector<double> a, w;
    // Lists of different length are not compared as numbers: "[1, 2]" against "1" falls through to
    // the text comparison, where they differ.
    bool numeric = parseNums(actual, a) && parseNums(wanted, w) && a.size() == w.size();
    if (op == "==" || op == "!=") {
        bool eq;
        if (numeric) {
            eq = true;
            // The tolerance grows with the wanted value but does not shrink below 1e-4: a wanted
            // 1000 may be off by 0.1, a wanted 0.5 by 0.0001.
            for (size_t i = 0; i < a.size(); ++i)
                eq = eq && std::fabs(a[i] - w[i]) <= 1e-4 * std::max(1.0, std::fabs(w[i]));
        } else {
            // The tokenizer has already removed the script's quotes, so text arrives bare. The
            // quotes are put back here to match the JSON form of the field: a wanted Open is
            // compared as "Open" with its quotes.
            std::string wj = wanted;
            // A bare word stands for text.
            if (!wanted.empty() && wanted.front() != '"' && wanted.front() != '[' &&
                wanted.front() != '{' && wanted != "true" && wanted != "false" && wanted != "null")
                wj = "\"" + wanted + "\"";
            // Exact down to the blanks, so a list or object that is not purely numeric must be
            // spelled just as fieldToText writes it.
            eq = actual == wj;
        }
        return op == "==" ? eq : !eq;
    }
    // Ordering is defined for two single numbers only. Texts and lists set the error, which tells
    // the caller that the comparison could not be made, as opposed to having come out false.
    if (!numeric || a.size() != 1) {
        *error = "cannot compare " + actual + " " + op + " " + wanted;
        return false;
    }
    if (op == "<") return a[0] < w[0];
    // Only the inclusive forms get the tolerance, so near the limit two of them can hold at once:
    // 2.00005 passes both "<= 2" and "> 2".
    if (op == "<=") return a[0] <= w[0] + 1e-4;
    if (op == ">") return a[0] > w[0];
    if (op == ">=") return a[0] >= w[0] - 1e-4;
    *error = "unknown comparison " + op;
    return false;
}

// The tokens from `from` on, joined again: a JSON value may contain blanks.
std::string rest(const Driver::Args& a, size_t from) {
    // Each gap comes back as a single blank, however wide it was in the script. A value whose
    // inner blanks matter has to be quoted, which keeps it in one token.
    std::string s;
    for (size_t i = from; i < a.size(); ++i) s += (i > from ? " " : "") + a[i];
    return s;
}

// Whether the object's path from its root matches `pattern`, names separated by
// '/', where "*" stands for any one name.
bool pathMatches(const GameObject& g, std::string_view pattern) {
    // Parent links lead upwards, so the chain is gathered from the object to its root and then
    // walked backwards to meet the names in the pattern's order.
    std::vector<const GameObject*> chain;
    for (const Transform* t = &g.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // The pattern ran out before the path did, so the object lies deeper than the pattern
        // reaches.
        if (pattern.empty()) return false;
        size_t slash = pattern.find('/');
        std::string_view name = pattern.substr(0, slash);
        if (name != "*" && name != (*it)->name) return false;
        pattern = slash == std::string_view::npos ? std::string_view{} : pattern.substr(slash + 1);
    }
    return pattern.empty();
}

// Handles an expect line whose second token is no registered expectation. Unlike the registered
// ones it gets the full token list: "expect" at 0, the field at 1, the operator at 2 and the value
// from 3 on.
std::string expectField(const Driver::Args& a) {
    if (a.size() < 4) return "usage: expect PATH:Type.field OP VALUE";
    std::string err;
    auto h = resolveField(a[1], &err);
    if (!h) return err;
    std::string actual = fieldToText(*h->info, h->storage);
    std::string cmpErr;
    std::string wanted = rest(a, 3);
    if (compareValues(actual, a[2], wanted, &cmpErr)) return "";
    // An empty cmpErr means the comparison was made and came out false, so the message shows both
    // values; otherwise the reason it could not be made is passed on.
    return cmpErr.empty() ? a[1] + " is " + actual + ", expected " + a[2] + " " + wanted : cmpErr;
}

// Fills the tables once, when table() is first used. In a step as in an expectation, a[0] is the
// handler's own word and the arguments start at a[1]. The lambdas wrap literals in std::string
// because all returns of one lambda must have the same type.
void registerBuiltins(StepTable& t) {
    t.steps["load"] = [](const Driver::Args& a, Driver& d) {
        if (auto u = need(a, 2, "load SCENE"); !u.empty()) return u;
        std::string err;
        if (!SceneManager::loadNow(a[1], &err)) return err;
        // The frame gives the new scene a first update before the next script line looks at it.
        d.frames(1);
        return std::string();
    };
    t.steps["frames"] = [](const Driver::Args& a, Driver& d) {
        int n;
        // The order of the tests matters: n has a value only once toInt has succeeded, and ||
        // stops at the first test that is true.
        if (a.size() != 2 || !toInt(a[1], n) || n < 0) return std::string("usage: frames N");
        d.frames(n);
        return std::string();
    };
    t.steps["wait"] = [](const Driver::Args& a, Driver& d) {
        float s;
        if (a.size() != 2 || !toFloat(a[1], s) || s < 0) return std::string("usage: wait SECONDS");
        // With the time scale at 0 the game clock cannot measure the wait, so it is turned into a
        // number of frames: 0.5 seconds at a frame time of 0.02 gives 25. At least one frame runs,
        // even for "wait 0".
        if (Time::timeScale() <= 0) {
            d.frames(std::max(1, static_cast<int>(std::lround(s / d.frameTime()))));
            return std::string();
        }
        double end = Time::time() + s;
        int guard = 0;
        // Runs one frame before the first test. The slack of 1e-5 keeps rounding in the summed
        // time from costing an extra frame. The loop also ends when the game sets the time scale
        // to 0 meanwhile, since the end time would then not come, and the guard bounds it at ten
        // million frames.
        do {
            d.frames(1);
        } while (Time::time() + 1e-5 < end && Time::timeScale() > 0 && ++guard < 10000000);
        return std::string();
    };
    t.steps["timescale"] = [](const Driver::Args& a, Driver&) {
        float s;
        if (a.size() != 2 || !toFloat(a[1], s) || s < 0) return std::string("usage: timescale S");
        Time::setTimeScale(s);
        return std::string();
    };
    t.steps["get"] = [](const Driver::Args& a, Driver& d) {
        if (auto u = need(a, 2, "get PATH:Type.field"); !u.empty()) return u;
        std::string err;
        auto h = resolveField(a[1], &err);
        if (!h) return err;
        d.out() << a[1] << " = " << fieldToText(*h->info, h->storage) << "\n";
        return std::string();
    };
    t.steps["set"] = [](const Driver::Args& a, Driver&) {
        if (a.size() < 3) return std::string("usage: set PATH:Type.field VALUE");
        std::string err;
        auto h = resolveField(a[1], &err);
        if (!h) return err;
        // The value is everything from the third token on, so a list may be written with blanks in
        // it.
        if (!fieldFromText(*h->info, h->storage, rest(a, 2), &err)) return err;
        return std::string();
    };
    t.steps["call"] = [](const Driver::Args& a, Driver&) {
        if (a.size() != 3 && a.size() != 4) return std::string("usage: call PATH:Type OP [ARG]");
        std::string err;
        Component* c = resolveComponent(a[1], &err);
        if (!c) return err;
        // The operation is looked up before anything is called, so that a wrong name or a wrong
        // number of arguments fails the step with its own message.
        const OpInfo* op = c->type().op(a[2]);
        if (!op) return c->type().name + " has no operation " + a[2];
        // Three tokens mean that no argument was given. That has to agree with what the operation
        // declares, in both directions: a surplus argument fails as much as a missing one.
        if ((op->arg == ArgKind::None) != (a.size() == 3))
            return a[2] + (op->arg == ArgKind::None ? " takes no argument" : " needs an argument");
        // Also run for an operation without an argument, with an empty text, because callOperation
        // is handed a parsed value in either case.
        auto arg = parseOpArg(*op, a.size() == 4 ? a[3] : "", &err);
        if (!arg) return err;
        c->callOperation(a[2], *arg);
        return std::string();
    };
    t.steps["setactive"] = [](const Driver::Args& a, Driver&) {
        // Only the two exact words pass, so a misspelt "ture" fails the step instead of switching
        // the object off.
        if (a.size() != 3 || (a[2] != "true" && a[2] != "false"))
            return std::string("usage: setactive PATH true|false");
        GameObject* g = Engine::get().findPath(a[1]);
        if (!g) return "no object at \"" + a[1] + "\"";
        g->setActive(a[2] == "true");
        return std::string();
    };
    t.steps["setting"] = [](const Driver::Args& a, Driver& d) {
        if (a.size() == 3 && a[1] == "get") {
            d.out() << a[2] << " = "
                    << (Settings::hasKey(a[2]) ? std::to_string(Settings::getInt(a[2])) : "absent")
                    << "\n";
            return std::string();
        }
        int v;
        // A "set" whose value is no whole number does not return here; it drops through to the
        // usage text at the end.
        if (a.size() == 4 && a[1] == "set" && toInt(a[3], v)) {
            Settings::setInt(a[2], v);
            return std::string();
        }
        if (a.size() == 3 && a[1] == "delete") {
            Settings::deleteKey(a[2]);
            return std::string();
        }
        return std::string("usage: setting get KEY | setting set KEY N | setting delete KEY");
    };
    t.steps["objects"] = [](const Driver::Args&, Driver& d) {
        for (GameObject* g : Engine::get().allObjects()) {
            d.out() << objectPath(*g) << (g->activeInHierarchy() ? "" : "  (inactive)");
            for (auto& c : g->components()) d.out() << "  " << c->type().name;
            d.out() << "\n";
        }
        return std::string();
    };
    t.steps["position"] = [](const Driver::Args& a, Driver& d) {
        if (auto u = need(a, 2, "position PATH"); !u.empty()) return u;
        GameObject* g = Engine::get().findPath(a[1]);
        if (!g) return "no object at \"" + a[1] + "\"";
        Vec3 p = g->transform().position();
        Vec3 e = g->transform().eulerAngles();
        d.out() << a[1] << " at (" << p.x << ", " << p.y << ", " << p.z << "), turned (" << e.x
                << ", " << e.y << ", " << e.z << ")\n";
        return std::string();
    };
    // The operating system's word on the app's life, as the window would pass it on.
    t.steps["focus"] = [](const Driver::Args& a, Driver&) {
        if (a.size() != 2 || (a[1] != "lost" && a[1] != "gained"))
            return std::string("usage: focus lost|gained");
        AppEvents::post(a[1] == "lost" ? AppEvent::FocusLost : AppEvent::FocusGained);
        return std::string();
    };
    t.steps["app"] = [](const Driver::Args& a, Driver&) {
        AppEvent e;
        // Names that begin with "focus" are turned away because the focus step posts those events;
        // rfind with position 0 is a test for the prefix.
        if (a.size() != 2 || a[1].rfind("focus", 0) == 0 || !AppEvents::fromName(a[1].c_str(), e))
            return std::string("usage: app background|foreground|lowmemory|terminating");
        AppEvents::post(e);
        return std::string();
    };
    t.steps["print"] = [](const Driver::Args& a, Driver& d) {
        // Starts at 1 to leave out the step's own word. Blanks inside a quoted token survive,
        // while those between tokens shrink to one.
        for (size_t i = 1; i < a.size(); ++i) d.out() << (i > 1 ? " " : "") << a[i];
        // At once, so that whoever watches the run can time it by these lines.
        d.out() << std::endl;
        return std::string();
    };

    // Makes the handler for either wanted state. A failure means the object is in the opposite
    // state, so the message can be worked out from `want` alone.
    auto activeCheck = [](bool want) {
        return [want](const Driver::Args& a, Driver&) {
            if (a.size() != 2) return std::string("usage: expect active|inactive PATH");
            GameObject* g = Engine::get().findPath(a[1]);
            if (!g) return "no object at \"" + a[1] + "\"";
            if (g->activeInHierarchy() == want) return std::string();
            return "\"" + a[1] + "\" is " + (want ? "inactive" : "active");
        };
    };
    t.expectations["active"] = activeCheck(true);
    t.expectations["inactive"] = activeCheck(false);
    // Here a path that leads nowhere is an answer and not an error, unlike in the active and
    // inactive checks, which fail in both forms when the object is not found.
    auto existsCheck = [](bool want) {
        return [want](const Driver::Args& a, Driver&) {
            if (a.size() != 2) return std::string("usage: expect exists|missing PATH");
            bool there = Engine::get().findPath(a[1]) != nullptr;
            if (there == want) return std::string();
            return "\"" + a[1] + "\" " + (want ? "does not exist" : "exists");
        };
    };
    t.expectations["exists"] = existsCheck(true);
    t.expectations["missing"] = existsCheck(false);
    t.expectations["setting"] = [](const Driver::Args& a, Driver&) {
        if (a.size() != 3) return std::string("usage: expect setting KEY N|absent");
        if (a[2] == "absent")
            return Settings::hasKey(a[1]) ? a[1] + " is " + std::to_string(Settings::getInt(a[1]))
                                          : std::string();
        int v;
        if (!toInt(a[2], v)) return std::string("usage: expect setting KEY N|absent");
        // Tested before the value is read, so that a missing key is reported as absent and not as
        // some number.
        if (!Settings::hasKey(a[1])) return a[1] + " is absent";
        int got = Settings::getInt(a[1]);
        return got == v ? std::string() : a[1] + " is " + std::to_string(got);
    };
    t.expectations["log"] = [](const Driver::Args& a, Driver&) {
        if (a.size() == 3 && a[2] == "absent")
            return log::contains(a[1]) ? "a log line contains \"" + a[1] + "\"" : std::string();
        if (a.size() != 2) return std::string("usage: expect log \"TEXT\" [absent]");
        return log::contains(a[1]) ? std::string() : "no log line contains \"" + a[1] + "\"";
    };
    t.expectations["position"] = [](const Driver::Args& a, Driver&) {
        // The tolerance keeps its default unless a sixth token replaces it. It is held against the
        // straight-line distance: for a wanted 1 0 0, an object at (1.005, 0, 0) is 0.005 away and
        // passes.
        float x, y, z, tol = 0.01f;
        if ((a.size() != 5 && a.size() != 6) || !toFloat(a[2], x) || !toFloat(a[3], y) ||
            !toFloat(a[4], z) || (a.size() == 6 && !toFloat(a[5], tol)))
            return std::string("usage: expect position PATH X Y Z [TOLERANCE]");
        GameObject* g = Engine::get().findPath(a[1]);
        if (!g) return "no object at \"" + a[1] + "\"";
        Vec3 p = g->transform().position();
        if (Vec3::distance(p, {x, y, z}) <= tol) return std::string();
        return "\"" + a[1] + "\" is at (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
               ", " + std::to_string(p.z) + ")";
    };
    // `expect timescale S [STEP]`: the time scale and, when given, the physics step.
    t.expectations["timescale"] = [](const Driver::Args& a, Driver&) {
        float want, step = 0;
        if ((a.size() != 2 && a.size() != 3) || !toFloat(a[1], want) ||
            (a.size() == 3 && !toFloat(a[2], step)))
            return std::string("usage: expect timescale S [STEP]");
        float s = Time::timeScale();
        if (std::abs(s - want) > 1e-4f)
            return "the time scale is " + std::to_string(s) + ", expected " + a[1];
        // The step is held to 1e-6, far tighter than the scale, because steps are small numbers:
        // 0.02 and 0.02005 would count as equal within 1e-4.
        float f = Time::fixedDeltaTime();
        if (a.size() == 3 && std::abs(f - step) > 1e-6f)
            return "the physics step is " + std::to_string(f) + ", expected " + a[2];
        return std::string();
    };
    t.expectations["count"] = [](const Driver::Args& a, Driver&) {
        int want;
        if (a.size() != 3 || !toInt(a[2], want) || want < 0)
            return std::string("usage: expect count PATH N");
        int n = 0;
        // Objects already marked for destruction are left out, so a count taken right after a
        // destroy does not include them. Inactive objects do count.
        for (GameObject* g : Engine::get().allObjects())
            if (!g->destroyPending() && pathMatches(*g, a[1])) ++n;
        if (n == want) return std::string();
        return std::to_string(n) + " objects match \"" + a[1] + "\"";
    };
    t.expectations["scene"] = [](const Driver::Args& a, Driver&) {
        if (a.size() != 2) return std::string("usage: expect scene NAME");
        const std::string& s = SceneManager::activeSceneName();
        return s == a[1] ? std::string() : "the scene is \"" + s + "\"";
    };
}

// Built on first use, so addStep() may be called while other files' static objects are still being
// set up and will find the built-ins already in place.
StepTable& table() {
    static StepTable t = [] {
        StepTable s;
        registerBuiltins(s);
        return s;
    }();
    return t;
}
}  // namespace

// Assigning through [] replaces an entry of the same name, so a module can override a built-in
// step or expectation.
void Driver::addStep(const std::string& name, Step step, bool expectation) {
    (expectation ? table().expectations : table().steps)[name] = std::move(step);
}

// Only a reference to the stream is kept, so the stream must outlive the driver.
Driver::Driver(float frameTime, std::ostream& out) : frameTime_(frameTime), out_(out) {}

void Driver::frames(int n) {
    for (int i = 0; i < n; ++i) {
        // The same time step is passed for each frame, however long the frame really took, so a
        // script sees the same steps on a fast and on a slow machine.
        Engine::get().frame(frameTime_);
        if (afterFrame_) afterFrame_();
    }
}

bool Driver::toInt(const std::string& s, int& out) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so a remainder as in "12x" is a failure.
    // The empty text is tested apart because it leaves no remainder either. On failure `out` keeps
    // its old value.
    if (s.empty() || *end) return false;
    out = static_cast<int>(v);
    return true;
}

// Unlike toInt this writes `out` even when it fails, so use the value only after a true result.
// "inf", "nan" and a number too large for a float, such as 1e99, are refused.
bool Driver::toFloat(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && !*end && std::isfinite(out);
}

// A carriage return counts as a blank, so scripts with Windows line ends work. A quote opens a
// group only at the start of a token: Room/"Big Door" is cut at its blank, so the whole path has
// to be quoted. An empty pair of quotes gives an empty token.
std::vector<std::string> Driver::tokenize(std::string_view line, std::string* error) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size()) break;
        std::string tok;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    tok += line[i + 1];
                    i += 2;
                } else if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    tok += line[i++];
                }
            }
            // The unfinished token is still added below, so callers must look at the error before
            // they use the result.
            if (!closed && error) *error = "unclosed quote";
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                tok += line[i++];
        }
        out.push_back(std::move(tok));
    }
    return out;
}

std::string Driver::runLine(std::string_view line) {
    std::string err;
    Args a = tokenize(line, &err);
    if (!err.empty()) return err;
    if (a.empty() || a[0].front() == '#') return "";
    auto& t = table();
    if (a[0] == "expect") {
        if (a.size() < 2) return "usage: expect ...";
        // A registered expectation wins over the field comparison, so its name cannot be used as a
        // field path.
        auto it = t.expectations.find(a[1]);
        if (it != t.expectations.end()) {
            // Drops "expect", so that the handler finds its own word at index 0, as a step does.
            Args rest(a.begin() + 1, a.end());
            return it->second(rest, *this);
        }
        return expectField(a);
    }
    auto it = t.steps.find(a[0]);
    if (it == t.steps.end()) return "unknown step \"" + a[0] + "\"";
    return it->second(a, *this);
}

int Driver::run(std::istream& script, const std::string& scriptName) {
    std::string line;
    int number = 0;
    int steps = 0;
    while (std::getline(script, line)) {
        // Blank lines and comments are counted too, so the number in a failure message is the
        // line's place in the script.
        ++number;
        std::string reason;
        // An exception thrown by a step fails that line with its own text, instead of ending the
        // program without naming the line.
        try {
            reason = runLine(line);
        } catch (const std::exception& e) {
            reason = e.what();
        }
        if (!reason.empty()) {
            out_ << scriptName << ":" << number << ": FAILED: " << line << "\n  " << reason << "\n";
            return 1;
        }
        ++steps;
    }
    out_ << scriptName << ": passed (" << number << " lines)\n";
    return 0;
}

}  // namespace eng
