#include "engine/render/screen_layers.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/platform/log.hpp"

namespace eng::screen_layers {

namespace {
struct Entry {
    int id, order;
    Layer draw;
};
std::vector<Entry>& entries() {
    static std::vector<Entry> v;
    return v;
}
int nextId = 1;

void run(const Entry& e) {
    try {
        e.draw();
    } catch (const std::exception& ex) {
        logError(std::string("screen layer: ") + ex.what());
    }
}
}  // namespace

int add(int order, Layer draw) {
    auto& v = entries();
    Entry e{nextId++, order, std::move(draw)};
    auto at = std::upper_bound(v.begin(), v.end(), order,
                               [](int o, const Entry& x) { return o < x.order; });
    v.insert(at, std::move(e));
    return v.empty() ? 0 : nextId - 1;
}

void remove(int id) {
    std::erase_if(entries(), [id](const Entry& e) { return e.id == id; });
}

void drawAll() {
    // A copy: a layer may add or remove layers while drawing. Kept, so that a steady
    // frame allocates nothing (a nested call gets a copy of its own).
    static std::vector<Entry> kept;
    static bool drawing = false;
    std::vector<Entry> nested;
    std::vector<Entry>& now = drawing ? nested : kept;
    now = entries();
    bool outer = !drawing;
    drawing = true;
    struct Done {
        bool outer;
        ~Done() {
            if (outer) drawing = false;
        }
    } done{outer};
    size_t i = 0;
    for (; i < now.size() && now[i].order < 0; ++i) run(now[i]);
    Engine::get().callOnGUI();
    for (; i < now.size(); ++i) run(now[i]);
}

}  // namespace eng::screen_layers
