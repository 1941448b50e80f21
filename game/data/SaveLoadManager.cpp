#include "game/data/SaveLoadManager.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/platform/log.hpp"
#include "engine/platform/paths.hpp"
#include "game/data/GameDataCodec.hpp"

namespace fs = std::filesystem;

namespace {

// Where a damaged save is kept: "<path>.damaged", or "<path>.damaged-2", -3 ...
// so an older damaged file is never overwritten.
std::string asideName(const std::string& path) {
    std::string base = path + std::string(SaveLoadManager::kDamagedSuffix);
    std::error_code ec;
    if (!fs::exists(base, ec)) return base;
    for (int n = 2; n < 1000; ++n) {
        std::string candidate = base + "-" + std::to_string(n);
        if (!fs::exists(candidate, ec)) return candidate;
    }
    return base + "-last";
}

}  // namespace

std::string SaveLoadManager::SavePath() { return eng::paths::dataFile(kFileName); }

GameData SaveLoadManager::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("cannot open " + path);
    std::vector<uint8_t> bytes;
    char buf[4096];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        if (bytes.size() + size_t(in.gcount()) > kMaxFileSize)
            throw Error(path + ": larger than " + std::to_string(kMaxFileSize) +
                        " bytes, not a save file");
        bytes.insert(bytes.end(), buf, buf + in.gcount());
    }
    if (in.bad()) throw Error("cannot read " + path);
    try {
        return GameDataCodec::Decode(bytes);
    } catch (const nrbf::Error& e) {
        throw Error(path + ": " + e.what());
    }
}

void SaveLoadManager::WriteFile(const std::string& path, const GameData& data) {
    std::vector<uint8_t> bytes;
    try {
        bytes = GameDataCodec::Encode(data);
    } catch (const nrbf::Error& e) {
        throw Error(std::string("not saved: ") + e.what());
    }
    std::string err;
    std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!eng::paths::writeFileAtomically(path, view, &err)) throw Error("not saved: " + err);
}

void SaveLoadManager::SaveData(const GameData& data) { WriteFile(SavePath(), data); }

void SaveLoadManager::SaveDefualtData(GameData& data) {
    std::string path = SavePath();
    std::error_code ec;
    if (fs::exists(path, ec)) return;
    data.InitializeCarNames();
    WriteFile(path, data);
}

std::optional<GameData> SaveLoadManager::LoadData() {
    std::string path = SavePath();
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        eng::logError(kNoFileMessage);
        return std::nullopt;
    }
    // A file that cannot be opened is not damaged: leave it where it is.
    if (fs::is_directory(path, ec) || !std::ifstream(path, std::ios::binary)) {
        std::string msg = "cannot open the save file " + path;
        eng::logError(msg + "; starting from the default record");
        throw Error(msg);
    }
    try {
        return ReadFile(path);
    } catch (const Error& e) {
        std::string aside = asideName(path);
        fs::rename(path, aside, ec);
        if (ec) {
            eng::logError(std::string("Damaged save file: ") + e.what() +
                          "; could not move it aside (" + ec.message() +
                          "), starting from the default record");
        } else {
            eng::logError(std::string("Damaged save file: ") + e.what() + "; kept as \"" + aside +
                          "\", starting from the default record");
        }
        throw;
    }
}
