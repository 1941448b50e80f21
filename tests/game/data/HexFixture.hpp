/*
 * Turns a readable byte listing into the bytes it describes, so save fixtures can be kept as
 * commented text. loadHexFixture finds the file under the fixtures folder, reads it whole and
 * hands the text to parseHexListing, which walks it once from left to right. A missing file or an
 * unclosed quote throws, so a bad fixture fails its test.
 */
#pragma once
// Reads the byte listings of tests/fixtures/save (see the README there).
#include <bit>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef BRAKENFALL_FIXTURES
#error "BRAKENFALL_FIXTURES must name tests/fixtures"
#endif

inline std::string fixturePath(const std::string& rel) {
    return std::string(BRAKENFALL_FIXTURES) + "/" + rel;
}

inline std::vector<uint8_t> parseHexListing(const std::string& text) {
    std::vector<uint8_t> out;
    // Lowest byte first, whatever the host's byte order: 1234 gives d2 04 00 00.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '"') {
            size_t end = text.find('"', i + 1);
            if (end == std::string::npos) throw std::runtime_error("unterminated text in listing");
            // The characters are copied as they stand, without escapes and without a length. A
            // length byte has to be written in the listing before the text.
            out.insert(out.end(), text.begin() + long(i) + 1, text.begin() + long(end));
            i = end + 1;
        } else if (text.compare(i, 4, "i32(") == 0 || text.compare(i, 4, "f32(") == 0) {
            size_t end = text.find(')', i);
            std::string num = text.substr(i + 4, end - i - 4);
            // A float is stored by its bit pattern: f32(95.5) gives 00 00 bf 42.
            if (text[i] == 'i')
                put32(uint32_t(int32_t(std::stol(num))));
            else
                put32(std::bit_cast<uint32_t>(std::stof(num)));
            i = end + 1;
        } else {
            // Two characters make one byte, so pairs may stand together: 0b10 is 0b followed by
            // 10. Text that is not hex makes stoul throw.
            out.push_back(uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
            i += 2;
        }
    }
    return out;
}

inline std::vector<uint8_t> loadHexFixture(const std::string& rel) {
    std::ifstream f(fixturePath(rel));
    if (!f) throw std::runtime_error("missing fixture " + rel);
    std::stringstream ss;
    ss << f.rdbuf();
    return parseHexListing(ss.str());
}
