#pragma once
// Decodes one MS-NRBF object graph from memory. Accepts every valid layout:
// objects inline or by reference, full class records or ClassWithId records
// reusing earlier metadata, typed or untyped members, BinaryArray or the
// single-array short forms, library records anywhere before their use.
// Anything else throws nrbf::Error: truncated records, unknown record types,
// lengths past the end, counts beyond nrbf::Limits, duplicate ids, references
// to objects that are not there, bytes after the message end. Never reads
// past the buffer.
#include <cstdint>
#include <span>

#include "game/data/Nrbf.hpp"

class NrbfReader {
  public:
    static nrbf::Graph Read(std::span<const uint8_t> bytes, const nrbf::Limits& limits = {});
};
