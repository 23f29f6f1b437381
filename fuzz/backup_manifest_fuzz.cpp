// The backup manifest's reader on any bytes: what it takes, it writes back byte for byte, and every path it
// takes stays inside the tree.
#include <cstddef>
#include <cstdint>

#include "backup/manifest.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<fkt::backup::Manifest> manifest = fkt::backup::ParseManifest(bytes);
    if (!manifest) return 0;
    FUZZ_CHECK(fkt::backup::FormatManifest(*manifest) == bytes);
    FUZZ_CHECK(!manifest->entries.empty() && manifest->entries.front().path == fkt::backup::kTreeName);
    for (const fkt::backup::ManifestEntry& e : manifest->entries) {
        FUZZ_CHECK(fkt::backup::IsValidEntryPath(e.path));
        FUZZ_CHECK(e.path.find("/../") == std::string::npos && !e.path.ends_with("/.."));
        FUZZ_CHECK(e.mode <= 0777);
    }
    return 0;
}
