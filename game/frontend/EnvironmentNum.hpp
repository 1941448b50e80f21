#pragma once
// The five level looks, in the order of EnvironmentSetting::environment.
#include "engine/core/type_registry.hpp"

enum class EnvironmentNum { Desert = 0, DesertNight = 1, Tropical = 2, Volcanic = 3, African = 4 };
ENG_ENUM(EnvironmentNum, "Desert", "DesertNight", "Tropical", "Volcanic", "African")
