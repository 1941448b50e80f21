// Any byte string either decodes to a GameData or is rejected with
// nrbf::Error; a decoded record writes and reads back to itself.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "game/data/GameDataCodec.hpp"
#include "game/data/NrbfReader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    try {
        GameData d = GameDataCodec::Decode(bytes);
        auto again = GameDataCodec::Encode(d);
        GameData back = GameDataCodec::Decode(again);
        // Compare bit patterns: a NaN record time is a valid value too.
        if (std::memcmp(&back.survivalRecord, &d.survivalRecord, sizeof(float)) != 0 ||
            std::memcmp(&back.huntingRecord, &d.huntingRecord, sizeof(float)) != 0)
            std::abort();
        back.survivalRecord = d.survivalRecord = 0;
        back.huntingRecord = d.huntingRecord = 0;
        if (!(back == d)) std::abort();
    } catch (const nrbf::Error&) {
    }
    // The generic graph reader with tight caps, to reach its limit paths.
    try {
        nrbf::Limits tight;
        tight.maxCells = 64;
        tight.maxDepth = 4;
        tight.maxRank = 3;
        NrbfReader::Read(bytes, tight);
    } catch (const nrbf::Error&) {
    }
    return 0;
}
