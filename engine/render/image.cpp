/*
 * Decodes picture files into four-byte pixels, writes them out as PNG and gives access to single
 * pixels as float colours. During static initialization it hands the asset cache two callbacks:
 * one decodes a whole picture, the other only parses its header. Both read the file through one
 * helper and report failure by throwing std::runtime_error, while saving reports it through the
 * return value.
 */
#include "engine/render/image.hpp"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "engine/assets/asset_ref.hpp"
#include "engine/platform/paths.hpp"

namespace eng {

namespace {
// A picture file's bytes; only a regular file is read (never a pipe waited on).
std::string fileBytes(const std::string& path) {
    std::string bytes, why;
    if (!paths::readFile(path, bytes, &why))
        throw std::runtime_error("cannot read the picture: " + why);
    return bytes;
}

// Nothing reads this constant; it exists so that its initializer runs the registration before
// main.
const bool registered [[maybe_unused]] = [] {
    // Pictures are decoded when first shown: a scene holds the pictures of every
    // environment, and places one.
    AssetCache::registerLoader(
        Image::kAssetType,
        [](const std::string& path) -> std::shared_ptr<void> { return Image::loadPng(path); },
        [](const std::string& path) -> std::shared_ptr<void> {
            // The check reads the size and channel count without decoding pixels, so it has no
            // picture to return and gives null on success.
            std::string bytes = fileBytes(path);
            int w, h, n;
            if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                       static_cast<int>(bytes.size()), &w, &h, &n))
                throw std::runtime_error(std::string("cannot read the picture: ") +
                                         stbi_failure_reason());
            return nullptr;
        });
    return true;
}();

// Adding 0.5 before truncation rounds to the nearest step: 0.5 becomes 128 and 1.0 stays 255.
std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

std::uint64_t Image::nextId() {
    static std::atomic<std::uint64_t> n{1};
    return n++;
}

Image::Image(int w, int h, Color fill) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4) {
    const std::uint8_t px[4] = {byte(fill.r), byte(fill.g), byte(fill.b), byte(fill.a)};
    for (size_t i = 0; i < rgba.size(); i += 4) std::copy(px, px + 4, &rgba[i]);
}

// Needs x in 0..width-1 and y in 0..height-1. In a picture 10 wide, pixel (3, 2) starts at byte (2
// * 10 + 3) * 4 = 92.
Color Image::pixel(int x, int y) const {
    const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Leaves `version` alone, so a caller can change many pixels and bump it once.
void Image::setPixel(int x, int y, Color c) {
    std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = byte(c.r);
    p[1] = byte(c.g);
    p[2] = byte(c.b);
    p[3] = byte(c.a);
}

std::shared_ptr<Image> Image::loadPng(const std::string& path) {
    std::string bytes = fileBytes(path);
    int w, h, n;
    // The last argument asks for four channels whatever the file holds; `n` receives the file's
    // own count.
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data)
        throw std::runtime_error(std::string("cannot read the picture: ") + stbi_failure_reason());
    auto img = std::make_shared<Image>();
    img->width = w;
    img->height = h;
    img->rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return img;
}

bool Image::savePng(const std::string& path) const {
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace eng
