/*
 * Keeps baked navigation meshes on disk so that unchanged inputs can reuse a bake. The key chains
 * the format number, build settings, limiting box and a hash of the sources, and it alone names
 * the file. Loading tries the shipped folder, then the local one; an empty result leaves the
 * baking to the caller, who stores the outcome under the same key.
 */
#include "engine/nav/internal/nav_mesh_cache.hpp"

#include <cstdio>
#include <filesystem>

#include "engine/platform/log.hpp"
#include "engine/platform/paths.hpp"

namespace eng {

namespace {
std::string& folderSetting() {
    static std::string f;
    return f;
}
std::string& shippedSetting() {
    static std::string f;
    return f;
}
constexpr std::uint64_t kFormat = 2;  // bump when the builder's output changes
}  // namespace

std::uint64_t NavMeshCache::key(const NavBuildSettings& s, const Bounds& bounds,
                                std::uint64_t sources) {
    // Each hash seeds the next, so reordering these steps changes every key and no kept file is
    // found any more.
    std::uint64_t h = fnv1a(&kFormat, sizeof kFormat);
    h = s.hash(h);
    h = fnv1a(&bounds, sizeof bounds, h);
    return fnv1a(&sources, sizeof sources, h);
}

std::string NavMeshCache::fileName(std::uint64_t key) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
    return buf;
}

void NavMeshCache::setFolder(std::string dir) { folderSetting() = std::move(dir); }
std::string NavMeshCache::folder() {
    return folderSetting().empty() ? paths::dataFile("navmesh") : folderSetting();
}
void NavMeshCache::setShippedFolder(std::string dir) { shippedSetting() = std::move(dir); }
std::string NavMeshCache::shippedFolder() {
    return shippedSetting().empty() ? paths::asset("navmesh") : shippedSetting();
}

std::optional<NavMeshData> NavMeshCache::load(std::uint64_t key) {
    for (const std::string& dir : {shippedFolder(), folder()}) {
        std::string path = dir + "/" + fileName(key);
        std::error_code ec;
        // With an error code this call does not throw; a path that cannot be examined counts as
        // absent.
        if (!std::filesystem::exists(path, ec)) continue;
        std::string bytes;
        if (!paths::readFile(path, bytes)) {
            logWarning("navigation mesh " + path + " could not be read; it is built again");
            continue;
        }
        NavMeshData data;
        std::string why;
        // A refused shipped file does not end the search: the local folder may still hold a good
        // bake of this key.
        if (!NavMeshData::fromBytes(bytes, key, data, &why)) {
            logWarning("navigation mesh " + path + " is not usable (" + why +
                       "); it is built again");
            continue;
        }
        return data;
    }
    return std::nullopt;
}

bool NavMeshCache::store(std::uint64_t key, const NavMeshData& data, const std::string& where) {
    std::string dir = where.empty() ? folder() : where;
    std::error_code ec;
    // The outcome is not looked at here; the write below decides whether storing succeeded.
    std::filesystem::create_directories(dir, ec);
    std::string path = dir + "/" + fileName(key), error;
    if (!paths::writeFileAtomically(path, data.toBytes(key), &error)) {
        logWarning("navigation mesh not kept in " + path + ": " + error);
        return false;
    }
    return true;
}

}  // namespace eng
