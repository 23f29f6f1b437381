// Preloaded into the fault tests: makes one chosen call of unlinkat, rmdir or remove fail, as a disk that
// returns EIO does. Until armed, every call goes through. A test arms it through fkt_fault_arm(), found
// with dlsym once the library is preloaded (support/fault_injection.h).
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

char g_function[32];
char g_pathPart[256];
int g_failAt;  // the matching call that fails, 1 for the first; 0: none
int g_error;
int g_calls;  // matching calls since the arming

// Whether this call fails. A path relative to a folder's descriptor is taken with the folder's path.
bool fails(const char* function, int dir, const char* path) {
    if (g_function[0] == '\0' || std::strcmp(function, g_function) != 0) return false;
    char whole[4096];
    if (path[0] != '/' && dir != AT_FDCWD) {
        char link[64], folder[4000];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", dir);
        const ssize_t n = ::readlink(link, folder, sizeof folder - 1);
        folder[n < 0 ? 0 : n] = '\0';
        std::snprintf(whole, sizeof whole, "%s/%s", folder, path);
    } else {
        std::snprintf(whole, sizeof whole, "%s", path);
    }
    if (std::strstr(whole, g_pathPart) == nullptr) return false;
    return ++g_calls == g_failAt;
}

template <class F>
F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

// From now on the nth call of function (its name) on a path holding pathPart fails with error; n = 0 only
// counts the calls.
void fkt_fault_arm(const char* function, const char* pathPart, int n, int error) {
    std::snprintf(g_function, sizeof g_function, "%s", function);
    std::snprintf(g_pathPart, sizeof g_pathPart, "%s", pathPart);
    g_failAt = n;
    g_error = error;
    g_calls = 0;
}

// The matching calls since the arming.
int fkt_fault_calls() {
    return g_calls;
}

int unlinkat(int dir, const char* path, int flags) noexcept {
    static const auto next = real<int (*)(int, const char*, int)>("unlinkat");
    if (fails("unlinkat", dir, path)) return errno = g_error, -1;
    return next(dir, path, flags);
}

int rmdir(const char* path) noexcept {
    static const auto next = real<int (*)(const char*)>("rmdir");
    if (fails("rmdir", AT_FDCWD, path)) return errno = g_error, -1;
    return next(path);
}

// What std::filesystem removes the last, emptied folder with.
int remove(const char* path) noexcept {
    static const auto next = real<int (*)(const char*)>("remove");
    if (fails("remove", AT_FDCWD, path)) return errno = g_error, -1;
    return next(path);
}

}  // extern "C"
