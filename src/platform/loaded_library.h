#pragma once
// A shared library loaded by its soname at its first use rather than when the program starts: for the
// libraries that only some of the program's work needs (the tar of a backup, the archive's index), since
// every library linked into the program costs each start its loading and the binding of its symbols, before
// the first window is drawn. It stays loaded until the program ends.

#include <string>

// A library's table of functions is made from one list of their names, written once as a macro taking a
// macro, LIST(F) = F(name) F(name) ...: FKT_LIBRARY_MEMBER makes the table's members from it, each of the
// function's own type and name, and FKT_LIBRARY_BIND binds every one of them when the library is loaded, so
// that no member is left unbound, to fail only at its first call.
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument is a function's name, declared as it stands
#define FKT_LIBRARY_MEMBER(name) decltype(&::name) name = nullptr;
// Binds table.name from the LoadedLibrary library (both names as the caller has them in scope).
#define FKT_LIBRARY_BIND(name) library.bind(table.name, #name);

namespace fkt::platform {

class LoadedLibrary {
public:
    // Throws std::runtime_error naming the library and the loader's reason when it cannot be loaded.
    explicit LoadedLibrary(const char* soname);

    // Points function at the library's function of that name; throws std::runtime_error with the loader's
    // reason when it has none.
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
