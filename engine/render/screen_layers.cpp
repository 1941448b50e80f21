#include "engine/render/screen_layers.hpp"

#include <algorithm>
#include <cstdint>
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
std::uint64_t changes = 0;  // counts every layer added or removed

// Logs a layer's exception so the remaining layers still draw.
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
    ++changes;
    return v.empty() ? 0 : nextId - 1;
}

void remove(int id) {
    if (std::erase_if(entries(), [id](const Entry& e) { return e.id == id; })) ++changes;
}

void drawAll() {
    // A copy: a layer may add or remove layers while drawing. Kept, and made again
    // only when the layers changed, so that a steady frame copies and allocates
    // nothing (a nested call gets a copy of its own).
    static std::vector<Entry> kept;
    static std::uint64_t keptAt = ~std::uint64_t{0};
    static bool drawing = false;
    std::vector<Entry> nested;
    std::vector<Entry>& now = drawing ? nested : kept;
    if (drawing) {
        now = entries();
    } else if (keptAt != changes) {
        now = entries();
        keptAt = changes;
    }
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
