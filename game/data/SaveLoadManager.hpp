#pragma once
// Writes the progress record to the save file "Saved GameData" in the player's
// data directory and reads it back. The file is one MS-NRBF object graph
// (GameDataCodec).
//
// A save never leaves a broken file behind: it writes a temporary file beside
// the save and renames it over the old one, so a crash or a full disk mid-save
// keeps the previous save whole. A save file that exists but cannot be decoded
// is moved aside to "Saved GameData.damaged" (a free numbered name if that is
// taken) with a log line, so the player's old data can still be recovered and
// the next save does not overwrite it.
//
// The last three good saves are kept as "Saved GameData.backup1" (newest) to
// ".backup3". When the save is damaged, the newest backup that reads is loaded
// (and said in the log) before LoadData gives up on the player's progress.
//
// The save is read only when it is a regular file: a pipe, a device or a
// directory in its place is refused at once with the reason, and left alone.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/data/GameData.hpp"

class SaveLoadManager {
  public:
    static constexpr std::string_view kFileName = "Saved GameData";
    static constexpr std::string_view kDamagedSuffix = ".damaged";
    static constexpr std::string_view kBackupSuffix = ".backup";
    static constexpr int kBackups = 3;
    static constexpr const char* kNoFileMessage = "No Data File Saved";

    // A save that could not be written (the old file is untouched), or a save
    // file that could not be read or decoded.
    class Error : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };

    // The data directory followed by "/Saved GameData", built anew on every call.
    static std::string SavePath();
    // The n-th newest backup of the save (1 to kBackups).
    static std::string BackupPath(int n);

    // Replaces the save file with `data`, keeping the file it replaces as the
    // newest backup. Throws Error on failure.
    static void SaveData(const GameData& data);
    // With no save file: resets the guns of `data` (InitializeCarNames) and
    // writes it. With a save file: does nothing. Throws Error if the write fails.
    static void SaveDefualtData(GameData& data);
    // The saved record; nothing (and "No Data File Saved" in the log) when there
    // is no file. A file that cannot be decoded is moved aside and the newest good
    // backup is returned instead. Throws Error when the file cannot be read, or
    // cannot be decoded and no backup reads.
    static std::optional<GameData> LoadData();

    // Reads and decodes any save file; throws Error with the reason. Moves
    // nothing. Used by LoadData and the save tool.
    static GameData ReadFile(const std::string& path);
    // Writes a save file atomically; throws Error with the reason.
    static void WriteFile(const std::string& path, const GameData& data);

    // Files above this size are not save files; they are refused unread.
    static constexpr size_t kMaxFileSize = 16u << 20;
};
