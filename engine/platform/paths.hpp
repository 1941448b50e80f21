#pragma once
// Where the game finds its assets and keeps the player's files.
#include <string>
#include <string_view>

namespace eng::paths {

// The assets folder. Set by the program at start-up; defaults to the source tree's.
void setAssetsRoot(std::string dir);
const std::string& assetsRoot();
// A path under the assets folder ("scenes/Mainmenu.json" -> ".../assets/scenes/Mainmenu.json").
std::string asset(std::string_view relative);
// How an asset path is shown in messages: "assets/scenes/x.json".
std::string display(std::string_view relative);

// The per-user persistent data directory: the --data-dir option, else the
// BRAKENFALL_DATA_DIR environment variable, else the platform's preference path.
// Created on first use.
void setDataDirectory(std::string dir);
const std::string& dataDirectory();
std::string dataFile(std::string_view name);

// Writes a whole file so that a crash never leaves it half-written: a temporary
// file in the same directory, flushed to disk, then renamed over the old one.
// Returns false and fills `error` on failure; the old file is then untouched.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error);
bool readFile(const std::string& path, std::string& out);

}  // namespace eng::paths
