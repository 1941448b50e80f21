#pragma once
// Lays out MS-NRBF records byte by byte, little-endian. Knows the record
// layouts, not the graph: GameDataCodec decides what goes where.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "game/data/Nrbf.hpp"

class NrbfWriter {
  public:
    struct Member {
        std::string_view name;
        nrbf::BinaryType type;
        nrbf::PrimitiveType primitive = nrbf::PrimitiveType::Null;  // for Primitive
        std::string_view className = {};                            // for Class / SystemClass
        int32_t libraryId = 0;                                      // for Class
    };

    void header(int32_t rootId, int32_t headerId = -1);
    void library(int32_t libraryId, std::string_view name);
    void classWithMembersAndTypes(int32_t objectId, std::string_view className,
                                  std::span<const Member> members, int32_t libraryId);
    void classWithId(int32_t objectId, int32_t metadataId);
    // BinaryArray of rank 1, zero-based, elements of a user class.
    void classArray(int32_t objectId, int32_t length, std::string_view elementClass,
                    int32_t libraryId);
    void memberReference(int32_t id);
    void messageEnd();

    // Raw pieces, also for member values of primitive type.
    void u8(uint8_t v);
    void i32(int32_t v);
    void f32(float v);
    void boolean(bool v);
    void string(std::string_view s);  // length-prefixed (7-bit varint)

    const std::vector<uint8_t>& bytes() const { return out_; }
    std::vector<uint8_t> take() { return std::move(out_); }

  private:
    void record(nrbf::RecordType t) { u8(uint8_t(t)); }
    std::vector<uint8_t> out_;
};
