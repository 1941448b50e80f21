#pragma once
// The save file's bytes for a GameData, and back.
//
// Encode lays the graph out as the .NET binary formatter does: header, the
// library record, the GameData object with its full class record, the CarData
// array by reference, then the five CarData objects (the first with its full
// class record, the other four reusing its metadata), message end.
//
// Decode accepts any valid layout of that graph (see NrbfReader) and checks
// it is a GameData: root class, every member present with its type, carData
// an array of exactly five CarData. Throws nrbf::Error otherwise; Encode
// throws it for a record whose carData does not hold five entries.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "game/data/GameData.hpp"
#include "game/data/Nrbf.hpp"

class GameDataCodec {
  public:
    // Library name written into the file; readers ignore it.
    static constexpr std::string_view kLibraryName =
        "Brakenfall, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

    static std::vector<uint8_t> Encode(const GameData& data);
    static GameData Decode(std::span<const uint8_t> bytes);
};
