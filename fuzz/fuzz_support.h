#pragma once
// Shared by the fuzz targets: a check that stops the run with a report (libFuzzer saves the input as a
// crash), the bytes of a shipped file, and a fresh drive folder that lives as long as the process.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

namespace fkt::fuzz {

inline std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) std::abort();
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline std::string shippedFile(std::string_view relative) {
    return fileBytes(std::filesystem::path(FKT_SHIPPED_TREE) / relative);
}
inline std::string fixture(std::string_view name) {
    return fileBytes(std::filesystem::path(FKT_FIXTURES) / name);
}

// A drive root with the folders c:\kelmar\fkt\help and a file, made once per process and removed at exit.
inline const std::filesystem::path& scratchDrive() {
    static const std::filesystem::path root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "fkt-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        std::filesystem::path r = pattern;
        std::filesystem::create_directories(r / "kelmar/fkt/help");
        std::ofstream(r / "kelmar/fkt/help/egy_EV.txt") << "x";
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratchDrive(), ec);
        });
        return r;
    }();
    return root;
}

}  // namespace fkt::fuzz
