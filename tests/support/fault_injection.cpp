/*
 * Replaces C library functions with versions that first ask whether an armed fault applies to the
 * path, and otherwise forward to the real function found with dlsym. The factory functions of
 * FileSystemFault fill one shared set of variables and arm it; the object they return disarms it
 * when destroyed. Since that state is shared by the whole process, one fault can be armed at a
 * time, and arming another replaces it.
 */
#include "support/fault_injection.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>

namespace fkt::test {
namespace {

enum class Armed { Nothing, Failing, KillAtRename, FailingRemoval, RefusingModes };

// Stored last when arming and tested first by the checks, so a thread that sees a fault armed also
// sees the plain variables written before it.
std::atomic<Armed> armed{Armed::Nothing};
std::string folder;  // set before armed, read after it
int error = 0;
bool allOpens = false;
int failingRemoval = 0;  // the removal that fails, 1 for the first
std::atomic<int> removals{0};

bool Under(const char* path) {
    if (!path || std::strncmp(path, folder.c_str(), folder.size()) != 0) return false;
    // Requires a whole path component: with folder "/tmp/a", the paths "/tmp/a" and "/tmp/a/b"
    // match, but "/tmp/ab" does not.
    const char next = path[folder.size()];
    return next == '\0' || next == '/';
}

bool Fails(const char* path) {
    if (armed.load() != Armed::Failing || !Under(path)) return false;
    // A failing C library call reports its reason through errno, so it is set here and the wrapper
    // just returns -1.
    errno = error;
    return true;
}

// rename and renameat2: a kill or a failure at the target.
bool RenameFails(const char* to) {
    // SIGKILL cannot be caught, so the process ends before the real rename and the target is left
    // as it was.
    if (armed.load() == Armed::KillAtRename && Under(to)) ::kill(::getpid(), SIGKILL);
    return Fails(to);
}

// The path of a descriptor, or empty.
std::string PathOf(int fd) {
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    // readlink writes no terminating zero, so the string is built from the returned length.
    return n < 0 ? std::string() : std::string(target, static_cast<std::size_t>(n));
}

bool ModeRefused(const std::string& path) {
    if (armed.load() != Armed::RefusingModes || !Under(path.c_str())) return false;
    errno = EPERM;
    return true;
}

// unlinkat, rmdir and remove: the nth removal in the folder fails. A name relative to a folder's descriptor
// is taken with that folder's path.
bool RemovalFails(int dir, const char* path) {
    if (armed.load() != Armed::FailingRemoval || !path) return false;
    std::string whole = path;
    if (path[0] != '/' && dir != AT_FDCWD) {
        const std::string folderPath = PathOf(dir);
        if (folderPath.empty()) return false;
        whole = folderPath + "/" + path;
    }
    // The counter moves only for paths in the folder. With failingRemoval 2, the first such
    // removal passes, the second fails and the third passes again; 0 never matches, because the
    // count is already 1 at the first comparison.
    if (!Under(whole.c_str()) || ++removals != failingRemoval) return false;
    errno = error;
    return true;
}

template <class F>
F* Real(const char* name) {
    // RTLD_NEXT looks past this executable's own definition; a plain call by name would come
    // straight back to the wrapper.
    return reinterpret_cast<F*>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

FileSystemFault FileSystemFault::Failing(const std::filesystem::path& where, int e, Opens opens) {
    folder = where.string();
    error = e;
    allOpens = opens == Opens::All;
    armed = Armed::Failing;
    // The returned object starts with armed_ true. It must be kept in a variable, as a discarded
    // one disarms the fault at once.
    return {};
}

FileSystemFault FileSystemFault::KillAtRename(const std::filesystem::path& where) {
    folder = where.string();
    armed = Armed::KillAtRename;
    return {};
}

FileSystemFault FileSystemFault::FailingRemoval(const std::filesystem::path& where, int n, int e) {
    folder = where.string();
    error = e;
    failingRemoval = n;
    // Reset before arming, so removals made earlier do not count towards the nth.
    removals = 0;
    armed = Armed::FailingRemoval;
    return {};
}

FileSystemFault FileSystemFault::RefusingModes(const std::filesystem::path& where) {
    folder = where.string();
    armed = Armed::RefusingModes;
    return {};
}

int FileSystemFault::Removals() {
    // The count survives the disarming and stays readable until FailingRemoval is called again.
    return removals.load();
}

FileSystemFault::FileSystemFault(FileSystemFault&& other) noexcept : armed_(other.armed_) {
    // Only the object moved to may disarm; otherwise destroying the moved-from one would end the
    // fault early.
    other.armed_ = false;
}

FileSystemFault::~FileSystemFault() {
    if (armed_) armed = Armed::Nothing;
}

}  // namespace fkt::test

using fkt::test::Fails;
using fkt::test::ModeRefused;
using fkt::test::PathOf;
using fkt::test::Real;
using fkt::test::RemovalFails;
using fkt::test::RenameFails;

extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    // The third argument exists only when a file may be created, and reading it otherwise is
    // undefined. O_TMPFILE shares a bit with O_DIRECTORY, so all its bits are compared.
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized): a false alarm, va_start is the line above.
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    // O_RDONLY is zero and cannot be tested as a bit, so a read is recognised by the absence of
    // the writing and creating flags.
    if ((fkt::test::allOpens || (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0) && Fails(path))
        return -1;
    static auto* real = Real<int(const char*, int, ...)>("open");
    return real(path, flags, mode);
}

extern "C" int mkostemp(char* pattern, int flags) {
    // The pattern still has its placeholder letters here, which does not matter when the armed
    // path is the folder.
    if (Fails(pattern)) return -1;
    static auto* real = Real<int(char*, int)>("mkostemp");
    return real(pattern, flags);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    if (RenameFails(to)) return -1;
    static auto* real = Real<int(const char*, const char*)>("rename");
    return real(from, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned flags) noexcept {
    if (RenameFails(to)) return -1;
    static auto* real = Real<int(int, const char*, int, const char*, unsigned)>("renameat2");
    return real(fromFolder, from, toFolder, to, flags);
}

extern "C" int unlinkat(int folder, const char* path, int flags) noexcept {
    if (RemovalFails(folder, path)) return -1;
    static auto* real = Real<int(int, const char*, int)>("unlinkat");
    return real(folder, path, flags);
}

extern "C" int unlink(const char* path) noexcept {
    if (RemovalFails(AT_FDCWD, path)) return -1;
    static auto* real = Real<int(const char*)>("unlink");
    return real(path);
}

extern "C" int rmdir(const char* path) noexcept {
    if (RemovalFails(AT_FDCWD, path)) return -1;
    static auto* real = Real<int(const char*)>("rmdir");
    return real(path);
}

// What std::filesystem removes the last, emptied folder with.
extern "C" int remove(const char* path) noexcept {
    if (RemovalFails(AT_FDCWD, path)) return -1;
    static auto* real = Real<int(const char*)>("remove");
    return real(path);
}

extern "C" int chmod(const char* path, mode_t mode) noexcept {
    // A null path goes to the real function, as a std::string cannot be made from it.
    if (path && ModeRefused(path)) return -1;
    static auto* real = Real<int(const char*, mode_t)>("chmod");
    return real(path, mode);
}

extern "C" int fchmod(int fd, mode_t mode) noexcept {
    // The armed state is tested first to spare other calls the lookup of the descriptor's path.
    if (fkt::test::armed.load() == fkt::test::Armed::RefusingModes && ModeRefused(PathOf(fd))) return -1;
    static auto* real = Real<int(int, mode_t)>("fchmod");
    return real(fd, mode);
}
