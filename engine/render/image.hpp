#pragma once
// A picture in memory: RGBA, 8 bits a channel, rows from the top. Loaded from PNG
// files under assets/ (asset type "image") or drawn by code. The renderer uploads
// it on first use and again whenever `version` changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/color.hpp"

namespace eng {

struct Image {
    static constexpr const char* kAssetType = "image";

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::uint64_t id = nextId();  // stable identity for the renderer's texture cache
    int version = 0;              // bump after changing pixels

    Image() = default;
    Image(int w, int h, Color fill = Color::clear());
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color c);

    // Throws std::runtime_error when the file cannot be read.
    static std::shared_ptr<Image> loadPng(const std::string& path);
    bool savePng(const std::string& path) const;

  private:
    static std::uint64_t nextId();
};

}  // namespace eng
