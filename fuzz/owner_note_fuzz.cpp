// The owner note in a drive's lock file, as another computer may have left it: any bytes. A note read is
// written back as the same note.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/owner_note.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<fkt::platform::OwnerNote> note = fkt::platform::ParseNote(bytes);
    if (note) {
        FUZZ_CHECK(!note->host.empty() && note->host.size() <= size);
        FUZZ_CHECK(fkt::platform::ParseNote(fkt::platform::FormatNote(*note)) == note);
    }
    return 0;
}
