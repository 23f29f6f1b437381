#include "platform/loaded_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace fkt::platform {

LoadedLibrary::LoadedLibrary(const char* soname)
    : soname_(soname), handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) throw std::runtime_error(soname_);
}

void* LoadedLibrary::symbol(const char* name) const {
    void* found = ::dlsym(handle_, name);
    if (!found) throw std::runtime_error(soname_ + ": " + name);
    return found;
}

}  // namespace fkt::platform
