#include "game/data/SingltonClass.hpp"

#include "engine/core/engine.hpp"
#include "engine/platform/log.hpp"
#include "game/data/SaveLoadManager.hpp"

ENG_REGISTER(SingltonClass)

eng::Ref<SingltonClass> SingltonClass::Instance;

void SingltonClass::describe(eng::TypeBuilder<SingltonClass>& t) {
    t.field("data", &SingltonClass::data);
}

void SingltonClass::awake() {
    if (!Instance) {
        Instance = this;
        eng::dontDestroyOnLoad(gameObject());
    }
    // Also for a duplicate: nothing reads its data, but it goes through the
    // same steps and so touches the file the same way.
    data = GameData{};
    try {
        SaveLoadManager::SaveDefualtData(data);
    } catch (const std::exception& e) {
        eng::logError(std::string("The first save could not be written: ") + e.what());
    }
    try {
        if (auto saved = SaveLoadManager::LoadData()) data = std::move(*saved);
    } catch (const std::exception&) {
        // LoadData has logged and set the bad file aside; keep the default record.
    }
}
