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
// file of this write's own ("<name>.tmp-<pid>-<n>") in the same directory, flushed
// to disk, then renamed over the old one. Temporaries left by a killed write are
// removed only when the process that made them is gone, so a second writer's
// file in progress and unrelated files ("notes.tmpl") are never touched.
// Returns false and fills `error` on failure; the old file is then untouched.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error);

// Files the game reads from outside are at most this big unless a reader says otherwise.
inline constexpr size_t kMaxReadBytes = 64u << 20;
// Reads a whole regular file. A pipe, a device or a directory is refused at once
// (never waited on), and so is a file above `maxBytes`; `error`, when given, says why.
bool readFile(const std::string& path, std::string& out, std::string* error = nullptr,
              size_t maxBytes = kMaxReadBytes);

// A name beside `base` that no file has: `base` itself, else "<base>-2", "-3", ...
// A file set aside (a damaged save) is never overwritten by the next one.
std::string freeName(const std::string& base);

// Holds the data directory for this process, so that two games never write the
// same save at once. False, with the reason in `error`, when another running
// game holds it. The hold ends with the process.
bool lockDataDirectory(std::string* error);

}  // namespace eng::paths
