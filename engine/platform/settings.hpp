#pragma once
// Stored settings: a persistent store of integers by key, kept in the data
// directory as settings.json and rewritten atomically on every change. A damaged
// file (not JSON, a value that is not a 32-bit integer, more than 1 MiB) is set
// aside under a free name (settings.json.damaged, -2, ...), reported, and replaced
// by an empty store. A pipe or directory in its place is reported and left alone.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Settings {
  public:
    static int getInt(std::string_view key, int defaultValue = 0);
    static void setInt(std::string_view key, int value);
    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static std::vector<std::string> keys();
    // Forgets what is in memory and reads the file again (tests, a new data directory).
    static void reload();
    // Moves on at every change of what is stored (a new value, a key gone, a reload):
    // while it reads the same, every value read before still stands.
    static unsigned changes();
};

}  // namespace eng
