/*
 * Converts WAV bytes to interleaved float samples and back. decode walks the chunks, remembering
 * the format fields and a view of the data, and validates them only after the walk, so those two
 * chunks may come in either order. encode writes 32-bit float, so integer input does not keep its
 * sample type through a round trip. load and save add file access: load throws LoadError when
 * reading or decoding fails, while save reports through its result and error string.
 */
#include "engine/audio/internal/wav_file.hpp"

#include <cstdint>
#include <cstring>

#include "engine/assets/asset_ref.hpp"
#include "engine/platform/paths.hpp"

namespace eng {

namespace {

// Assembles the value from single bytes, low byte first, so neither alignment nor host byte order
// matters. The cast to unsigned char keeps a byte such as 0x80 from sign-extending over the higher
// ones. The caller makes sure the bytes exist.
std::uint32_t u32(std::string_view b, size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t u16(std::string_view b, size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}
void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

constexpr std::uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xfffe;

}  // namespace

WavFile WavFile::decode(std::string_view b) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
        throw LoadError("not a WAV file (no RIFF/WAVE header)");
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    bool haveFormat = false;
    std::string_view data;
    bool haveData = false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        std::string_view id = b.substr(at, 4);
        std::uint32_t size = u32(b, at + 4);
        at += 8;
        // The loop condition keeps at within b, so this subtraction cannot wrap.
        if (size > b.size() - at)
            throw LoadError("chunk \"" + std::string(id) + "\" runs past the end of the file");
        std::string_view body = b.substr(at, size);
        if (id == "fmt ") {
            if (size < 16) throw LoadError("format chunk too short");
            format = u16(body, 0);
            channels = u16(body, 2);
            rate = u32(body, 4);
            bits = u16(body, 14);
            // The extensible form keeps the real format code at offset 24, which 26 bytes just
            // cover. A shorter chunk stays kExtensible and is rejected below.
            if (format == kExtensible && size >= 26) format = u16(body, 24);
            haveFormat = true;
        } else if (id == "data") {
            data = body;
            haveData = true;
        }
        // A 5-byte body advances by 6. If the final pad byte is absent, at lands one past the end
        // and the loop stops.
        at += size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat) throw LoadError("no format chunk");
    if (!haveData) throw LoadError("no data chunk");
    if (channels < 1 || channels > 8)
        throw LoadError("unsupported channel count " + std::to_string(channels));
    if (rate < 1000 || rate > 384000)
        throw LoadError("unsupported sample rate " + std::to_string(rate));
    bool pcm = format == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    bool flt = format == kFloat && bits == 32;
    if (!pcm && !flt)
        throw LoadError("unsupported sample format " + std::to_string(format) + " with " +
                        std::to_string(bits) + " bits");
    size_t bytes = bits / 8;
    size_t frameBytes = bytes * channels;
    WavFile w;
    w.sampleRate = static_cast<int>(rate);
    w.channels = channels;
    // Dividing first drops an incomplete last frame: 10 bytes of 16-bit stereo give 10 / 4 = 2
    // frames, so 4 samples.
    size_t n = data.size() / frameBytes * channels;
    w.samples.resize(n);
    for (size_t i = 0; i < n; ++i) {
        size_t p = i * bytes;
        float v = 0;
        if (flt) {
            std::uint32_t raw = u32(data, p);
            std::memcpy(&v, &raw, 4);
            // Both comparisons of the clamp below are false for this value, so it would pass
            // through.
            if (!(v == v)) v = 0;  // NaN
        } else if (bits == 8) {
            // 8-bit samples are unsigned with silence at 128: 0 gives -1 and 255 gives about
            // 0.992.
            v = (static_cast<unsigned char>(data[p]) - 128) / 128.0f;
        } else if (bits == 16) {
            v = static_cast<std::int16_t>(u16(data, p)) / 32768.0f;
        } else if (bits == 24) {
            std::uint32_t u =
                u16(data, p) | static_cast<std::uint32_t>(static_cast<unsigned char>(data[p + 2]))
                                   << 16;
            // Extends the 24-bit sign: 0xffffff is 16777215, and minus 16777216 that gives -1.
            std::int32_t s = u & 0x800000u ? static_cast<std::int32_t>(u) - 0x1000000
                                           : static_cast<std::int32_t>(u);
            v = static_cast<float>(s) / 8388608.0f;
        } else {
            // Divides as double because a float cannot hold every 32-bit integer exactly.
            v = static_cast<float>(static_cast<std::int32_t>(u32(data, p)) / 2147483648.0);
        }
        w.samples[i] = v < -1 ? -1 : (v > 1 ? 1 : v);
    }
    return w;
}

std::string WavFile::encode() const {
    std::string out;
    std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 4);
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // Counts what follows this field: 4 for WAVE, 24 for the format chunk and 8 for the data
    // header. With 100 samples that is 36 + 400 = 436.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, kFloat);
    put16(out, static_cast<std::uint16_t>(channels));
    put32(out, static_cast<std::uint32_t>(sampleRate));
    put32(out, static_cast<std::uint32_t>(sampleRate * channels * 4));
    put16(out, static_cast<std::uint16_t>(channels * 4));
    put16(out, 32);
    out += "data";
    put32(out, dataBytes);
    for (float s : samples) {
        std::uint32_t raw;
        std::memcpy(&raw, &s, 4);
        put32(out, raw);
    }
    return out;
}

bool WavFile::save(const std::string& path, std::string* error) const {
    return paths::writeFileAtomically(path, encode(), error);
}

WavFile WavFile::load(const std::string& path) {
    std::string bytes;
    if (!paths::readFile(path, bytes)) throw LoadError("cannot read the file");
    return decode(bytes);
}

}  // namespace eng
