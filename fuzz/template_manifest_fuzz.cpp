// The template's manifest, and with it the line reader of the drive's record of shipped contents (a file of
// the drive, restored from backups), on any bytes: refused as a file error or read into files whose digests
// and paths a start can use.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/file_error.h"
#include "platform/template_upgrade.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto isDigest = [](const std::string& d) {
        return d.size() == 64 && d.find_first_not_of("0123456789abcdef") == std::string::npos;
    };
    try {
        for (const fkt::platform::ShippedFile& f : fkt::platform::ParseManifest(bytes, "manifest")) {
            FUZZ_CHECK(!f.path.empty() && f.path.front() != '/' && f.path.find("..") == std::string::npos);
            FUZZ_CHECK(isDigest(f.now));
            for (const std::string& d : f.earlier) FUZZ_CHECK(isDigest(d));
        }
    } catch (const fkt::platform::FileError& e) {
        FUZZ_CHECK(e.reason() == fkt::platform::FileError::Reason::InvalidName);
    }
    return 0;
}
