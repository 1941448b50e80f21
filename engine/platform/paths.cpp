/*
 * Locates the asset and data directories, and reads and writes whole files so that a crash or an
 * odd file type does no harm. Data paths go through dataDirectory(), which settles the location on
 * first use. writeFileAtomically() clears leftovers, fills a temporary file, flushes it, renames
 * it over the target and then syncs the directory; that order is what makes it durable.
 * setDataDirectory() belongs before lockDataDirectory(), since a lock once taken stays with the
 * directory it was taken in.
 */
#include "engine/platform/paths.hpp"

#include <SDL_filesystem.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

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
    // The environment variable wins unless it is empty, then SDL's per-user path, then a folder in
    // the working directory. Trailing slashes go, but a lone "/" is kept.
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
    // Runs on every call, so a directory deleted meanwhile comes back. A failure is not reported
    // here; it shows when a file inside is opened.
    std::error_code ec;
    std::filesystem::create_directories(d, ec);
    return d;
}

std::string dataFile(std::string_view name) { return dataDirectory() + "/" + std::string(name); }

namespace {
// "<name>.tmp-<pid>-<n>", and the older "<name>.tmp<pid>": the pid, or -1 when
// `file` is not a temporary of `name`.
long temporaryOwner(const std::string& file, const std::string& name) {
    std::string prefix = name + ".tmp";
    // A bare "save.tmp" is rejected too, which guarantees that rest has a first character to look
    // at.
    if (file.size() <= prefix.size() || file.compare(0, prefix.size(), prefix) != 0) return -1;
    std::string rest = file.substr(prefix.size());
    // For the name "save", both "save.tmp-41-7" and "save.tmp41" give 41, while "save.tmp-41"
    // gives -1 because its sequence number is missing.
    bool dashed = rest[0] == '-';
    if (dashed) rest.erase(0, 1);
    size_t dash = rest.find('-');
    std::string pid = dashed ? rest.substr(0, dash) : rest;
    std::string seq = dashed && dash != std::string::npos ? rest.substr(dash + 1) : "0";
    // Fewer than 12 digits always fit a 64-bit long; std::stol throws on a number out of range.
    auto digits = [](const std::string& t) {
        return !t.empty() && t.size() < 12 &&
               t.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(pid) || !digits(seq) || (dashed && dash == std::string::npos)) return -1;
    return std::stol(pid);
}

// Temporary files left by a write that was killed half-way: only ours by name,
// and only when their writer is no longer running.
void removeStaleTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path p(path);
    std::string name = p.filename().string();
    std::error_code ec;
    fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    for (auto& e : fs::directory_iterator(dir, ec)) {
        long pid = temporaryOwner(e.path().filename().string(), name);
        // kill() treats 0 and negative values as process groups, so they must not be probed. Files
        // of this process may belong to a write still going on in another thread.
        if (pid <= 0 || pid == ::getpid()) continue;
        // Signal 0 delivers nothing and only tests for existence. Only ESRCH proves the writer
        // gone; a permission error means it is alive under another user, so the file stays.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        fs::remove(e.path(), ec);
    }
}

// Makes a rename durable: the directory entry itself must reach the disk.
void syncDirectoryOf(const std::string& path) {
    std::filesystem::path p(path);
    std::string dir = p.has_parent_path() ? p.parent_path().string() : ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The rename has already succeeded by now, so a directory that cannot be opened is not treated
    // as a failed write.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    removeStaleTemporaries(path);
    static std::atomic<unsigned> writes{0};
    // The process id separates running processes and the counter separates writes within one. The
    // file sits beside its target because a rename cannot cross file systems.
    std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++writes);
    auto fail = [&](const char* what) {
        // The message is built before the unlink, which may change errno.
        if (error) *error = std::string(what) + " " + tmp + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create");
    size_t done = 0;
    // write() may take fewer bytes than offered: if 6 of 10 are taken, the next round offers the
    // remaining 4.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return fail("cannot write");
        }
        done += static_cast<size_t>(n);
    }
    // The contents must reach the disk before the rename, or a power cut could leave the final
    // name on an empty or partial file.
    if (::fsync(fd) != 0) {
        ::close(fd);
        return fail("cannot flush");
    }
    if (::close(fd) != 0) return fail("cannot close");
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot rename");
    syncDirectoryOf(path);
    return true;
}

// A failure before reading starts leaves `out` as it was; a later one leaves it holding what was
// read so far.
bool readFile(const std::string& path, std::string& out, std::string* error, size_t maxBytes) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // Non-blocking so that opening a pipe with no writer returns at once.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(std::string("cannot open: ") + std::strerror(errno));
    struct stat st {};
    // Directories, pipes and devices are refused, since their reported size says nothing about how
    // much a read would deliver.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("not a regular file");
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail("larger than " + std::to_string(maxBytes) + " bytes");
    }
    out.clear();
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first because close() may overwrite errno.
            int e = errno;
            ::close(fd);
            return fail(std::string("cannot read: ") + std::strerror(e));
        }
        if (n == 0) break;
        // Checked again while reading, since the file can grow after its size was taken.
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            return fail("larger than " + std::to_string(maxBytes) + " bytes");
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

std::string freeName(const std::string& base) {
    std::error_code ec;
    // The link itself is examined, not its target, so a dangling symbolic link counts as taken.
    // For "shot" the candidates are "shot", "shot-2", "shot-3"; nothing is created to reserve the
    // name.
    if (!std::filesystem::exists(std::filesystem::symlink_status(base, ec))) return base;
    for (unsigned long n = 2;; ++n) {
        std::string candidate = base + "-" + std::to_string(n);
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)))
            return candidate;
    }
}

bool lockDataDirectory(std::string* error) {
    // The descriptor stays open for the life of the process because closing it would drop the
    // lock. Later calls find it held and succeed at once.
    static int held = -1;
    if (held >= 0) return true;
    std::string lock = dataFile(".lock");
    // Close-on-exec keeps programs started by the game from inheriting the lock and holding it
    // after the game ends.
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = "cannot open " + lock + ": " + std::strerror(errno);
        return false;
    }
    // Fails at once instead of waiting. The system drops the lock when its holder dies, so a
    // leftover .lock file does not block the next start.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        if (error)
            *error = "another Brakenfall is running with the data directory " + dataDirectory() +
                     "; close it first";
        return false;
    }
    held = fd;
    return true;
}

}  // namespace eng::paths
