#pragma once
// A shared library loaded by its soname at its first use rather than when the program starts: for the
// libraries that only some of the program's work needs (the tar of a backup, the archive's index), since
// every library linked into the program costs each start its loading and the binding of its symbols, before
// the first window is drawn. It stays loaded until the program ends.

#include <string>

namespace fkt::platform {

class LoadedLibrary {
public:
    // Throws std::runtime_error naming the library when it cannot be loaded.
    explicit LoadedLibrary(const char* soname);

    // Points function at the library's function of that name; throws std::runtime_error when it has none.
    template <class Function>
    void bind(Function& function, const char* name) const {
        function = reinterpret_cast<Function>(symbol(name));
    }

private:
    void* symbol(const char* name) const;

    std::string soname_;
    void* handle_;
};

}  // namespace fkt::platform
