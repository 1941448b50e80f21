/*
 * Appends MS-NRBF records to one growing buffer, out_. Record methods write their type byte
 * through record() and then their fields in layout order through the raw pieces. Nothing is
 * checked or patched afterwards, so the caller must issue records in stream order, header first
 * and messageEnd last, with a class's member values right after its record.
 */
#include "game/data/NrbfWriter.hpp"

#include <bit>
#include <cstring>

using nrbf::BinaryType;
using nrbf::RecordType;

void NrbfWriter::u8(uint8_t v) { out_.push_back(v); }

void NrbfWriter::i32(int32_t v) {
    // Lowest byte first, whatever the host's byte order: 430 (0x1AE) goes out as AE 01 00 00.
    auto u = uint32_t(v);
    for (int i = 0; i < 4; ++i) out_.push_back(uint8_t(u >> (8 * i)));
}

void NrbfWriter::f32(float v) { i32(std::bit_cast<int32_t>(v)); }

void NrbfWriter::boolean(bool v) { u8(v ? 1 : 0); }

// The prefix counts bytes, seven bits at a time from the lowest, and a set high bit says another
// byte follows: length 300 becomes AC 02. The loop tests at its end so that an empty string still
// writes its single 0 byte.
void NrbfWriter::string(std::string_view s) {
    auto n = uint32_t(s.size());
    do {
        uint8_t b = n & 0x7f;
        n >>= 7;
        if (n) b |= 0x80;
        u8(b);
    } while (n);
    out_.insert(out_.end(), s.begin(), s.end());
}

void NrbfWriter::header(int32_t rootId, int32_t headerId) {
    record(RecordType::SerializedStreamHeader);
    i32(rootId);
    i32(headerId);
    i32(1);  // major version
    i32(0);  // minor version
}

void NrbfWriter::library(int32_t libraryId, std::string_view name) {
    record(RecordType::BinaryLibrary);
    i32(libraryId);
    string(name);
}

void NrbfWriter::classWithMembersAndTypes(int32_t objectId, std::string_view className,
                                          std::span<const Member> members, int32_t libraryId) {
    record(RecordType::ClassWithMembersAndTypes);
    i32(objectId);
    string(className);
    i32(int32_t(members.size()));
    // Names, type bytes and extra type data are three separate sections in the same member order;
    // merging the loops would interleave them.
    for (const Member& m : members) string(m.name);
    for (const Member& m : members) u8(uint8_t(m.type));
    for (const Member& m : members) {
        switch (m.type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                u8(uint8_t(m.primitive));
                break;
            case BinaryType::SystemClass:
                string(m.className);
                break;
            case BinaryType::Class:
                string(m.className);
                i32(m.libraryId);
                break;
            // The remaining types have no extra data, so a byte written here would shift
            // everything after it.
            default:
                break;
        }
    }
    i32(libraryId);
}

// metadataId is the object id of an earlier class record whose member layout this object reuses;
// only the member values follow.
void NrbfWriter::classWithId(int32_t objectId, int32_t metadataId) {
    record(RecordType::ClassWithId);
    i32(objectId);
    i32(metadataId);
}

void NrbfWriter::classArray(int32_t objectId, int32_t length, std::string_view elementClass,
                            int32_t libraryId) {
    record(RecordType::BinaryArray);
    i32(objectId);
    u8(uint8_t(nrbf::ArrayShape::Single));
    i32(1);  // rank
    i32(length);
    u8(uint8_t(BinaryType::Class));
    string(elementClass);
    i32(libraryId);
}

void NrbfWriter::memberReference(int32_t id) {
    record(RecordType::MemberReference);
    i32(id);
}

void NrbfWriter::messageEnd() { record(RecordType::MessageEnd); }
