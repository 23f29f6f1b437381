// A shim loaded into a real program with LD_PRELOAD that makes one call of the file system fail, as a failing
// disk would. FKT_FAULT="CALL N ERRNO PATH": the Nth call of CALL (readdir, fstatat, fstat, rename,
// renameat2, unlink, unlinkat or fsync) that touches PATH fails with the error number ERRNO; a PATH ending in
// "*" is a prefix. A folder's or a file's descriptor is taken with its path. Every other call passes
// unchanged. The failure is one failure of the disk: once it fired, what this process starts or becomes
// (exec) runs without it.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

struct Fault {
    std::string call, path;
    int nth = 0, error = 0;
    bool prefix = false;
};

const Fault& Armed() {
    static const Fault fault = [] {
        Fault f;
        const char* armed = ::getenv("FKT_FAULT");
        char call[32] = {}, path[4096] = {};
        if (armed && std::sscanf(armed, "%31s %d %d %4095s", call, &f.nth, &f.error, path) == 4) {
            f.call = call;
            f.path = path;
            f.prefix = f.path.ends_with('*');
            if (f.prefix) f.path.pop_back();
        }
        return f;
    }();
    return fault;
}

std::atomic<int> calls{0};

std::string PathOf(int fd) {
    if (fd == AT_FDCWD) fd = -1;
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = fd < 0 ? ::getcwd(target, sizeof target) ? ssize_t(std::strlen(target)) : -1
                             : ::readlink(link, target, sizeof target - 1);
    return n < 0 ? std::string() : std::string(target, static_cast<std::size_t>(n));
}

std::string Join(int folder, const char* name) {
    if (!name) return {};
    if (name[0] == '/') return name;
    const std::string base = PathOf(folder);
    return name[0] ? base + "/" + name : base;
}

// Whether this call of the named function, on path, is the one that fails; errno is set when it is.
bool Fails(const char* call, const std::string& path) {
    const Fault& f = Armed();
    if (f.call != call) return false;
    const bool matches = f.prefix ? path.starts_with(f.path) : path == f.path;
    if (!matches || ++calls != f.nth) return false;
    ::unsetenv("LD_PRELOAD");
    ::unsetenv("FKT_FAULT");
    errno = f.error;
    return true;
}

template <class F>
F* Real(const char* name) {
    return reinterpret_cast<F*>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

dirent* readdir(DIR* folder) {
    if (Fails("readdir", PathOf(::dirfd(folder)))) return nullptr;
    static auto* real = Real<dirent*(DIR*)>("readdir");
    return real(folder);
}

dirent64* readdir64(DIR* folder) {
    if (Fails("readdir", PathOf(::dirfd(folder)))) return nullptr;
    static auto* real = Real<dirent64*(DIR*)>("readdir64");
    return real(folder);
}

int fstatat(int folder, const char* name, struct stat* st, int flags) {
    if (Fails("fstatat", Join(folder, name))) return -1;
    static auto* real = Real<int(int, const char*, struct stat*, int)>("fstatat");
    return real(folder, name, st, flags);
}

int fstatat64(int folder, const char* name, struct stat64* st, int flags) {
    if (Fails("fstatat", Join(folder, name))) return -1;
    static auto* real = Real<int(int, const char*, struct stat64*, int)>("fstatat64");
    return real(folder, name, st, flags);
}

// A descriptor's path is looked up only while fstat is the call armed: every file of a backup is checked so.
int fstat(int fd, struct stat* st) {
    if (Armed().call == "fstat" && Fails("fstat", PathOf(fd))) return -1;
    static auto* real = Real<int(int, struct stat*)>("fstat");
    return real(fd, st);
}

int fstat64(int fd, struct stat64* st) {
    if (Armed().call == "fstat" && Fails("fstat", PathOf(fd))) return -1;
    static auto* real = Real<int(int, struct stat64*)>("fstat64");
    return real(fd, st);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
    if (Armed().call == "pread" && Fails("pread", PathOf(fd))) return -1;
    static auto* real = Real<ssize_t(int, void*, size_t, off_t)>("pread");
    return real(fd, buffer, size, offset);
}

ssize_t pread64(int fd, void* buffer, size_t size, off64_t offset) {
    if (Armed().call == "pread" && Fails("pread", PathOf(fd))) return -1;
    static auto* real = Real<ssize_t(int, void*, size_t, off64_t)>("pread64");
    return real(fd, buffer, size, offset);
}

int rename(const char* from, const char* to) noexcept {
    if (Fails("rename", Join(AT_FDCWD, to))) return -1;
    static auto* real = Real<int(const char*, const char*)>("rename");
    return real(from, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) noexcept {
    if (Fails("renameat2", Join(toFolder, to))) return -1;
    static auto* real = Real<int(int, const char*, int, const char*, unsigned)>("renameat2");
    return real(fromFolder, from, toFolder, to, flags);
}

int unlink(const char* path) noexcept {
    if (Fails("unlink", Join(AT_FDCWD, path))) return -1;
    static auto* real = Real<int(const char*)>("unlink");
    return real(path);
}

int unlinkat(int folder, const char* path, int flags) noexcept {
    if (Fails("unlink", Join(folder, path))) return -1;
    static auto* real = Real<int(int, const char*, int)>("unlinkat");
    return real(folder, path, flags);
}

int fsync(int fd) {
    if (Fails("fsync", PathOf(fd))) return -1;
    static auto* real = Real<int(int)>("fsync");
    return real(fd);
}

}  // extern "C"
