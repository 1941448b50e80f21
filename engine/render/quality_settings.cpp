/*
 * Holds one process-wide index into a fixed table of levels; changing the level only moves the
 * index, so callers see it when they next ask for current().
 */
#include "engine/render/quality_settings.hpp"

namespace eng {

namespace {
int level = QualitySettings::kDefaultLevel;
}

const std::vector<QualityLevel>& QualitySettings::levels() {
    static const std::vector<QualityLevel> v = {
        {"Fastest", 0.5f, false, false, 2, 0}, {"Fast", 0.67f, true, false, 2, 0},
        {"Simple", 0.8f, true, false, 1, 0},   {"Good", 1.0f, true, true, 1, 0},
        {"Beautiful", 1.0f, true, true, 1, 4}, {"Fantastic", 1.0f, true, true, 1, 8},
    };
    return v;
}

int QualitySettings::qualityLevel() { return level; }

bool QualitySettings::setQualityLevel(int l) {
    if (l < 0 || l >= static_cast<int>(levels().size())) return false;
    level = l;
    return true;
}

// Needs no range check: setQualityLevel, the only writer, refuses indices outside the table.
const QualityLevel& QualitySettings::current() { return levels()[level]; }

}  // namespace eng
