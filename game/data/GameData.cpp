#include "game/data/GameData.hpp"

GameData::GameData() { InitializeCarNames(); }

void GameData::InitializeCarNames() {
    for (CarData& car : carData) car = CarData{};
    carData[0].unlocked = true;
}
