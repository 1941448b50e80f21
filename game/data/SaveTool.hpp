#pragma once
// The save tool of the game binary, for players and support:
//   save show [PATH]   prints the record as JSON (default: the player's save)
//   save new PATH      writes a first-start record to PATH
//   save check PATH    exit 0 for a valid save file; 1 and the reason otherwise
// `args` are the words after "save" (a leading "save" is skipped too).
// Returns the exit code: 0 done, 1 bad or unreadable file, 2 wrong usage.
#include <iosfwd>
#include <span>
#include <string>

int runSaveTool(std::span<const std::string> args);
int runSaveTool(std::span<const std::string> args, std::ostream& out, std::ostream& err);
