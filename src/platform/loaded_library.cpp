#include "platform/loaded_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace fkt::platform {
namespace {

// The loader's reason for the last failure ("libx.so.1: cannot open shared object file: ..."), or what.
std::string LoaderError(const std::string& what) {
    const char* reason = ::dlerror();
    return reason ? std::string(reason) : what;
}

}  // namespace

LoadedLibrary::LoadedLibrary(const char* soname)
    : soname_(soname), handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) throw std::runtime_error(LoaderError(soname_));
}

void* LoadedLibrary::symbol(const char* name) const {
    ::dlerror();  // a reason left from before is not this one's
    void* found = ::dlsym(handle_, name);
    if (!found) throw std::runtime_error(LoaderError(soname_ + ": " + name));
    return found;
}

}  // namespace fkt::platform
