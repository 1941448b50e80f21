#include "engine/platform/paths.hpp"

#include <SDL_filesystem.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef BRAKENFALL_DEFAULT_ASSETS
#define BRAKENFALL_DEFAULT_ASSETS "assets"
#endif

namespace eng::paths {

namespace {
std::string& assetsDir() {
    static std::string d = BRAKENFALL_DEFAULT_ASSETS;
    return d;
}
std::string& dataDir() {
    static std::string d;
    return d;
}
}  // namespace

void setAssetsRoot(std::string dir) { assetsDir() = std::move(dir); }
const std::string& assetsRoot() { return assetsDir(); }
std::string asset(std::string_view relative) { return assetsDir() + "/" + std::string(relative); }
std::string display(std::string_view relative) { return "assets/" + std::string(relative); }

void setDataDirectory(std::string dir) { dataDir() = std::move(dir); }

const std::string& dataDirectory() {
    std::string& d = dataDir();
    if (d.empty()) {
        if (const char* env = std::getenv("BRAKENFALL_DATA_DIR"); env && *env) {
            d = env;
        } else if (char* pref = SDL_GetPrefPath("Brakenfall", "Brakenfall")) {
            d = pref;
            SDL_free(pref);
        } else {
            d = ".brakenfall";
        }
        while (d.size() > 1 && d.back() == '/') d.pop_back();
    }
    std::error_code ec;
    std::filesystem::create_directories(d, ec);
    return d;
}

std::string dataFile(std::string_view name) { return dataDirectory() + "/" + std::string(name); }

namespace {
// Temporary files left by a write that was killed half-way.
void removeStaleTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path p(path);
    std::string prefix = p.filename().string() + ".tmp";
    std::error_code ec;
    fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    for (auto& e : fs::directory_iterator(dir, ec)) {
        std::string name = e.path().filename().string();
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
            fs::remove(e.path(), ec);
    }
}

// Makes a rename durable: the directory entry itself must reach the disk.
void syncDirectoryOf(const std::string& path) {
    std::filesystem::path p(path);
    std::string dir = p.has_parent_path() ? p.parent_path().string() : ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    removeStaleTemporaries(path);
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + " " + tmp + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create");
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return fail("cannot write");
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        return fail("cannot flush");
    }
    if (::close(fd) != 0) return fail("cannot close");
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot rename");
    syncDirectoryOf(path);
    return true;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

}  // namespace eng::paths
