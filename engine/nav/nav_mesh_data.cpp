/*
 * Packs baked tiles and their grid values into one byte string and unpacks them again. The writer
 * builds the payload first, then puts a fixed header with its hash and length in front. The reader
 * walks the same fields in the same order with a bounds-checked cursor, so a change to one side
 * needs the same change to the other and a new version number.
 */
#include "engine/nav/nav_mesh_data.hpp"

#include <cstring>

namespace eng {

// Returns `h` unchanged for zero bytes, so a hash can be carried on over several blocks by passing
// the last result back in.
std::uint64_t fnv1a(const void* data, std::size_t size, std::uint64_t h) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

namespace {
constexpr char kMagic[4] = {'B', 'K', 'N', 'V'};
constexpr std::uint32_t kVersion = 1;
// magic, version, key, checksum, payload size
constexpr std::size_t kHeader = 4 + 4 + 8 + 8 + 8;

// Copies the raw bytes of `v` in the machine's own byte order, so `T` must be a plain value, and
// changing an argument's type changes the file layout.
template <class T>
void put(std::string& s, const T& v) {
    s.append(reinterpret_cast<const char*>(&v), sizeof v);
}

struct Reader {
    std::string_view in;
    std::size_t at = 0;
    template <class T>
    bool get(T& v) {
        // `at` never passes the end of `in`, so the subtraction cannot wrap.
        if (in.size() - at < sizeof v) return false;
        std::memcpy(&v, in.data() + at, sizeof v);
        at += sizeof v;
        return true;
    }
};
}  // namespace

// The fixed fields take 32 bytes, and each tile adds a 4-byte length: tiles of 10 and 20 bytes
// make a payload of 32 + 14 + 24 = 70.
std::string NavMeshData::toBytes(std::uint64_t key) const {
    std::string payload;
    for (float f : origin) put(payload, f);
    put(payload, tileWidth);
    put(payload, tileHeight);
    put(payload, static_cast<std::int32_t>(maxTiles));
    put(payload, static_cast<std::int32_t>(maxPolys));
    put(payload, static_cast<std::uint32_t>(tiles.size()));
    for (auto& t : tiles) {
        put(payload, static_cast<std::uint32_t>(t.size()));
        payload.append(reinterpret_cast<const char*>(t.data()), t.size());
    }
    std::string out(kMagic, 4);
    put(out, kVersion);
    put(out, key);
    put(out, fnv1a(payload.data(), payload.size()));
    put(out, static_cast<std::uint64_t>(payload.size()));
    return out + payload;
}

bool NavMeshData::fromBytes(std::string_view bytes, std::uint64_t key, NavMeshData& out,
                            std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (bytes.size() < kHeader || std::memcmp(bytes.data(), kMagic, 4) != 0)
        return fail("not a navigation mesh file");
    Reader r{bytes, 4};
    std::uint32_t version = 0;
    std::uint64_t fileKey = 0, sum = 0, size = 0;
    // These four results can be ignored because the size check above has already proved a full
    // header.
    r.get(version);
    r.get(fileKey);
    r.get(sum);
    r.get(size);
    if (version != kVersion) return fail("made by another version of the game");
    if (fileKey != key) return fail("made for other geometry or settings");
    if (size != bytes.size() - kHeader) return fail("truncated");
    if (fnv1a(bytes.data() + kHeader, size) != sum) return fail("damaged (checksum mismatch)");

    NavMeshData d;
    std::int32_t maxTiles = 0, maxPolys = 0;
    std::uint32_t count = 0;
    bool ok = r.get(d.origin[0]) && r.get(d.origin[1]) && r.get(d.origin[2]) &&
              r.get(d.tileWidth) && r.get(d.tileHeight) && r.get(maxTiles) && r.get(maxPolys) &&
              r.get(count);
    // Written as !(x > 0) so that NaN is refused too.
    if (!ok || maxTiles <= 0 || maxPolys <= 0 || count > static_cast<std::uint32_t>(maxTiles) ||
        !(d.tileWidth > 0) || !(d.tileHeight > 0))
        return fail("bad grid parameters");
    d.maxTiles = maxTiles;
    d.maxPolys = maxPolys;
    d.tiles.resize(count);
    for (auto& t : d.tiles) {
        std::uint32_t n = 0;
        if (!r.get(n) || n > bytes.size() - r.at) return fail("bad tile size");
        t.assign(bytes.begin() + static_cast<std::ptrdiff_t>(r.at),
                 bytes.begin() + static_cast<std::ptrdiff_t>(r.at + n));
        r.at += n;
    }
    if (r.at != bytes.size()) return fail("trailing bytes");
    // `out` is touched only here, so a failed read leaves the caller's data as it was.
    out = std::move(d);
    return true;
}

}  // namespace eng
