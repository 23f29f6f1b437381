// The drive's path mapping on any logical path: a c: path never leaves the drive's root, no host path holds a
// NUL byte, "." or "..", and a host path maps back to a logical path that names the same file.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/drive.h"
#include "platform/file_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view logical(reinterpret_cast<const char*>(data), size);
    if (size >= 2 && logical[1] == ':' && (logical[0] == 'z' || logical[0] == 'Z'))
        return 0;  // the host itself
    static const fkt::platform::Drive drive(fkt::fuzz::scratchDrive());
    std::filesystem::path host;
    try {
        host = drive.hostPath(logical);
    } catch (const fkt::platform::FileError&) {
        return 0;
    }
    const std::string s = host.string();
    const std::string root = drive.root().string();
    FUZZ_CHECK(s.find('\0') == std::string::npos);
    FUZZ_CHECK(s == root || s.compare(0, root.size() + 1, root + "/") == 0);
    for (const auto& part : host.lexically_relative(drive.root())) FUZZ_CHECK(part != ".." || s == root);
    FUZZ_CHECK(s.find("/./") == std::string::npos && s.find("/../") == std::string::npos);
    const std::string back = drive.logicalPath(host);
    FUZZ_CHECK(drive.hostPath(back) == host);
    return 0;
}
