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

// The whole file, or Error when it cannot be read: missing, not a regular file
// (a pipe is refused, never waited on), or too big to be a save.
std::string readBytes(const std::string& path) {
    std::string bytes, why;
    if (!eng::paths::readFile(path, bytes, &why, SaveLoadManager::kMaxFileSize))
        throw SaveLoadManager::Error("cannot read " + path + ": " + why);
    return bytes;
}

GameData decode(const std::string& path, const std::string& bytes) {
    try {
        return GameDataCodec::Decode(
            std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()),
                                 reinterpret_cast<const uint8_t*>(bytes.data()) + bytes.size()));
    } catch (const nrbf::Error& e) {
        throw SaveLoadManager::Error(path + ": " + e.what());
    }
}

// Before a save replaces the file, the file becomes the newest backup, if it is
// a good save: a damaged file never pushes a good backup out.
void keepBackup(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return;
    try {
        SaveLoadManager::ReadFile(path);
    } catch (const SaveLoadManager::Error&) {
        return;
    }
    fs::remove(SaveLoadManager::BackupPath(SaveLoadManager::kBackups), ec);
    for (int n = SaveLoadManager::kBackups - 1; n >= 1; --n)
        if (fs::exists(SaveLoadManager::BackupPath(n), ec))
            fs::rename(SaveLoadManager::BackupPath(n), SaveLoadManager::BackupPath(n + 1), ec);
    // A second name for the same bytes; the save itself is then replaced by rename.
    fs::create_hard_link(path, SaveLoadManager::BackupPath(1), ec);
    if (ec) fs::copy_file(path, SaveLoadManager::BackupPath(1), ec);
    if (ec) eng::logError("no backup of the save file kept: " + ec.message());
}

}  // namespace

std::string SaveLoadManager::SavePath() { return eng::paths::dataFile(kFileName); }

std::string SaveLoadManager::BackupPath(int n) {
    return SavePath() + std::string(kBackupSuffix) + std::to_string(n);
}

GameData SaveLoadManager::ReadFile(const std::string& path) {
    return decode(path, readBytes(path));
}

namespace {
std::vector<uint8_t> encode(const GameData& data) {
    try {
        return GameDataCodec::Encode(data);
    } catch (const nrbf::Error& e) {
        throw SaveLoadManager::Error(std::string("not saved: ") + e.what());
    }
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string err;
    std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!eng::paths::writeFileAtomically(path, view, &err))
        throw SaveLoadManager::Error("not saved: " + err);
}
}  // namespace

void SaveLoadManager::WriteFile(const std::string& path, const GameData& data) {
    writeBytes(path, encode(data));
}

void SaveLoadManager::SaveData(const GameData& data) {
    // Encoded first: a record that cannot be written must not rotate the backups.
    std::vector<uint8_t> bytes = encode(data);
    keepBackup(SavePath());
    writeBytes(SavePath(), bytes);
}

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
    if (!fs::exists(fs::symlink_status(path, ec))) {
        eng::logError(kNoFileMessage);
        return std::nullopt;
    }
    // A file that cannot be read is not damaged: leave it where it is.
    std::string bytes;
    try {
        bytes = readBytes(path);
    } catch (const Error& e) {
        eng::logError(std::string(e.what()) + "; starting from the default record");
        throw;
    }
    try {
        return decode(path, bytes);
    } catch (const Error& e) {
        std::string aside = eng::paths::freeName(path + std::string(kDamagedSuffix));
        fs::rename(path, aside, ec);
        std::string kept =
            ec ? "could not move it aside (" + ec.message() + ")" : "kept as \"" + aside + "\"";
        for (int n = 1; n <= kBackups; ++n) {
            try {
                GameData backup = ReadFile(BackupPath(n));
                eng::logError(std::string("Damaged save file: ") + e.what() + "; " + kept +
                              ", loaded the backup \"" + BackupPath(n) + "\"");
                return backup;
            } catch (const Error&) {
            }
        }
        eng::logError(std::string("Damaged save file: ") + e.what() + "; " + kept +
                      ", starting from the default record");
        throw;
    }
}
