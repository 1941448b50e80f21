// Hostile input: every damaged or foreign byte string is rejected with a
// clear nrbf::Error, never a crash or another exception.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "game/data/GameDataCodec.hpp"
#include "game/data/NrbfReader.hpp"
#include "tests/game/data/HexFixture.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

// The damage below is placed by searching this encoding, so a change in what Encode writes can
// move or remove the patterns.
Bytes defaultFile() { return GameDataCodec::Encode(GameData{}); }

size_t find(const Bytes& b, const Bytes& pattern) {
    auto it = std::search(b.begin(), b.end(), pattern.begin(), pattern.end());
    // Throws something other than nrbf::Error, so a pattern lost after a layout change fails the
    // test and is not mistaken for a rejected file.
    if (it == b.end()) throw std::runtime_error("pattern not in file");
    return size_t(it - b.begin());
}
size_t find(const Bytes& b, const std::string& text) {
    return find(b, Bytes(text.begin(), text.end()));
}

// Overwrites four bytes in place, lowest first, so nothing after them moves. The unsigned cast
// makes -1 come out as ff ff ff ff.
void put32(Bytes& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}

// Where things lie in the default file.
size_t gameDataMemberCount(const Bytes& b) { return find(b, "GameData") + 8; }
// The array's own id lies 1 byte in, its rank 6 and its length 10; the damage cases use these
// offsets.
size_t arrayRecord(const Bytes& b) { return find(b, Bytes{0x07, 3, 0, 0, 0, 0, 1, 0, 0, 0}); }
size_t carDataRef(const Bytes& b) {
    return arrayRecord(b) - 5;
}  // 09 03000000 just before the array
size_t firstElementRef(const Bytes& b) { return find(b, Bytes{0x09, 4, 0, 0, 0}); }
// This record borrows its class layout from object 4: its own id is at +1 and the id it borrows
// from at +5.
size_t classWithId5(const Bytes& b) { return find(b, Bytes{0x01, 5, 0, 0, 0, 4, 0, 0, 0}); }

// Returns a marker when decoding succeeds, so damage that slips through shows up as such in the
// failure text. Exceptions other than nrbf::Error pass through and fail the test.
std::string decodeError(const Bytes& b) {
    try {
        GameDataCodec::Decode(b);
    } catch (const nrbf::Error& e) {
        return e.what();
    }
    return "(decoded)";
}

// harm edits a fresh copy of the default file and may change its length. The message needs to be
// just a part of the error text.
struct Damage {
    const char* what;
    std::function<void(Bytes&)> harm;
    const char* message;  // expected part of the error
};

}  // namespace

TEST(NrbfReader, EveryTruncationIsRejected) {
    Bytes full = defaultFile();
    // Covers each proper prefix from the empty one to the file less its last byte.
    for (size_t n = 0; n < full.size(); ++n) {
        Bytes cut(full.begin(), full.begin() + long(n));
        EXPECT_THROW(GameDataCodec::Decode(cut), nrbf::Error) << "prefix of " << n << " bytes";
    }
    // Keeps the tag and two of the four id bytes, so the error must name the record that was cut.
    Bytes cut(full.begin(), full.begin() + long(firstElementRef(full)) + 3);
    EXPECT_NE(decodeError(cut).find("truncated MemberReference"), std::string::npos)
        << decodeError(cut);
}

TEST(NrbfReader, DamageGivesAClearError) {
    const Damage cases[] = {
        {"unknown record type", [](Bytes& b) { b[arrayRecord(b)] = 0x30; },
         "unknown record type 48"},
        {"method call record", [](Bytes& b) { b[arrayRecord(b)] = 21; }, "MethodCall record"},
        {"string length past the end",
         [](Bytes& b) {
             size_t at = find(b, "GameData") - 1;
             // The byte before the name is its length, stored in groups of seven bits with the
             // high bit meaning that more follow. Here ff ff ff 07 gives 7 x 2097152 + 2097151 =
             // 16777215.
             b[at] = 0xff;
             b.insert(b.begin() + long(at) + 1, {0xff, 0xff, 0x07});
         },
         "string length 16777215 runs past the end"},
        {"bad string length prefix",
         [](Bytes& b) {
             size_t at = find(b, "GameData") - 1;
             // Five bytes carry 35 bits, more than a 32-bit length can hold, so the prefix itself
             // is invalid before any comparison with the file size.
             b[at] = 0xff;
             b.insert(b.begin() + long(at) + 1, {0xff, 0xff, 0xff, 0x7f});
         },
         "invalid string length prefix"},
        {"member count past the end",
         [](Bytes& b) { put32(b, gameDataMemberCount(b), 0x7fffffff); },
         "member count 2147483647 runs past the end"},
        {"negative member count", [](Bytes& b) { put32(b, gameDataMemberCount(b), -1); },
         "negative member count"},
        {"array length out of bounds", [](Bytes& b) { put32(b, arrayRecord(b) + 10, 0x7fffffff); },
         "array too large"},
        {"negative array length", [](Bytes& b) { put32(b, arrayRecord(b) + 10, -3); },
         "negative array length"},
        {"array shorter than five", [](Bytes& b) { put32(b, arrayRecord(b) + 10, 4); },
         "where an object was expected"},
        {"rank out of range", [](Bytes& b) { put32(b, arrayRecord(b) + 6, 1000); },
         "array rank 1000 out of range"},
        {"reference to an unknown object", [](Bytes& b) { put32(b, carDataRef(b) + 1, 99); },
         "reference to unknown object 99"},
        {"carData refers to the root", [](Bytes& b) { put32(b, carDataRef(b) + 1, 1); }, "cycle"},
        {"array element refers to its array", [](Bytes& b) { put32(b, firstElementRef(b) + 1, 3); },
         "cycle"},
        {"array element refers to the root", [](Bytes& b) { put32(b, firstElementRef(b) + 1, 1); },
         "cycle"},
        {"wrong root class", [](Bytes& b) { b[find(b, "GameData") + 7] = 'b'; },
         "of class \"GameDatb\", not GameData"},
        {"root points at the array", [](Bytes& b) { put32(b, 1, 3); }, "not a class instance"},
        {"root not in the file", [](Bytes& b) { put32(b, 1, 42); },
         "root object 42 is not in the file"},
        {"duplicate object id", [](Bytes& b) { put32(b, classWithId5(b) + 1, 4); },
         "object id 4 defined twice"},
        {"unknown class metadata", [](Bytes& b) { put32(b, classWithId5(b) + 5, 77); },
         "class metadata 77"},
        {"unknown library", [](Bytes& b) { put32(b, find(b, "CarData[]") + 9, 3); }, "library 3"},
        {"wrong member type",
         [](Bytes& b) {
             // Changes the declared type of balance and leaves its value bytes alone, so the
             // complaint concerns the field and not a broken stream.
             b[find(b, Bytes{0x04, 0x08, 0x08}) + 1] = 15;
         },
         "GameData.balance is not a Int32 value"},
        {"missing member", [](Bytes& b) { b[find(b, "balance")] = 'B'; },
         "GameData.balance is missing"},
        {"bytes after the end", [](Bytes& b) { b.push_back(0x0b); },
         "1 bytes after the message end"},
        {"no header", [](Bytes& b) { b[0] = 0x0c; }, "does not start with a header"},
        {"other version", [](Bytes& b) { put32(b, 9, 2); }, "unsupported format version 2.0"},
        {"null entry",
         [](Bytes& b) {
             // Gun 0's reference becomes a null; its object stays as an unused extra.
             size_t at = firstElementRef(b);
             // The null record has no id. The four id bytes must go, or the reader would take them
             // for the next records.
             b.erase(b.begin() + long(at) + 1, b.begin() + long(at) + 5);
             b[at] = 0x0a;
         },
         "GameData.carData[0] is null"},
        {"null run past the array end",
         [](Bytes& b) {
             size_t at = firstElementRef(b);
             // A null run has a tag and a four-byte count, the same size as the reference it
             // replaces, so nothing shifts. Six nulls do not fit in an array of five.
             b[at] = 0x0e;
             put32(b, at + 1, 6);
         },
         "null run overruns the array"},
    };
    for (const Damage& c : cases) {
        // A new copy for each case, since some edits change the length and others would hide
        // behind earlier damage.
        Bytes b = defaultFile();
        c.harm(b);
        std::string err = decodeError(b);
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": got \"" << err << "\"";
    }
}

TEST(NrbfReader, DeepNestingIsBounded) {
    // An ArraySingleObject holding an ArraySingleObject holding ... 100000 deep.
    Bytes b = {0x00, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0, 0, 0, 0};
    // Each array has a single element, the array that follows. A reader that calls itself for
    // every level without a limit could run out of stack on these 900 kilobytes.
    for (int32_t id = 1; id <= 100000; ++id) {
        b.push_back(0x10);
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(id) >> (8 * i)));
        b.insert(b.end(), {1, 0, 0, 0});
    }
    EXPECT_NE(decodeError(b).find("nested too deeply"), std::string::npos);
}

// The null run agrees with the claimed length, so the two do not contradict each other and an
// upper limit on elements has to stop it. Without one, 32 bytes of input could ask for billions of
// entries.
TEST(NrbfReader, HugeNullRunsDoNotAllocate) {
    // A two-element array claiming 2^31-1 elements, all nulls in one record.
    Bytes b = {0x00, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1,    0,    0,    0,    0,    0,   0, 0,
               0x10, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 0x0e, 0xff, 0xff, 0xff, 0x7f, 0x0b};
    EXPECT_NE(decodeError(b).find("too many members or array elements"), std::string::npos);
}

TEST(NrbfReader, RandomAndMutatedBytesNeverCrash) {
    // The seed is fixed, so a failing round comes back on the next run.
    std::mt19937 rng(20240611);
    const Bytes good = defaultFile();
    int decoded = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes b;
        // A third of the rounds use pure noise of 0 to 599 bytes, which mostly tests the first
        // checks. The rest change one to four bytes of a valid file and so get deeper into the
        // reader.
        if (round % 3 == 0) {
            b.resize(rng() % 600);
            for (auto& x : b) x = uint8_t(rng());
        } else {
            b = good;
            for (int k = 0, n = 1 + int(rng() % 4); k < n; ++k)
                b[rng() % b.size()] = uint8_t(rng());
        }
        try {
            GameDataCodec::Decode(b);
            ++decoded;  // a flip inside a value can still be a valid record
        } catch (const nrbf::Error&) {
        }
    }
    // The count is for information. The test passes as long as nothing but nrbf::Error was thrown.
    SUCCEED() << decoded << " mutated files still decoded";
}
