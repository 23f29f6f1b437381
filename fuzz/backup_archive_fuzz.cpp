// The backup reader on any bytes, into a staging folder: "T" and a tar archive for the tar layer alone, any
// other first byte and a whole backup file (plain, or sealed with the passphrase "fuzz"). Whatever it is
// given, nothing appears outside the staging folder and no link inside it; what it takes is what the manifest
// lists.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "backup/backup_error.h"
#include "backup/backup_reader.h"
#include "backup/tree.h"
#include "fuzz_support.h"
#include "platform/file_error.h"

namespace fs = std::filesystem;

namespace {

// Everything below the scratch drive but the staging folder, so that a write outside it is seen.
std::size_t EntriesOutside(const fs::path& root, const fs::path& staging) {
    std::size_t count = 0;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == staging) {
            it.disable_recursion_pending();
            continue;
        }
        ++count;
    }
    return count;
}

void OpenUp(const fs::path& staging) {
    std::error_code ec;
    fs::permissions(staging, fs::perms::owner_all, ec);
    for (auto it = fs::recursive_directory_iterator(staging, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory() && !it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, ec);
}

void CheckStaged(const fs::path& staging, const fkt::backup::Manifest& manifest) {
    std::size_t entries = 0;
    for (const auto& e : fs::recursive_directory_iterator(staging)) {
        FUZZ_CHECK(!e.is_symlink());
        ++entries;
    }
    FUZZ_CHECK(entries + 1 == manifest.entries.size());  // the tree itself is the staging folder
    for (const fkt::backup::ManifestEntry& e : manifest.entries) {
        const fs::path p = staging / (e.path == "fkt" ? "" : e.path.substr(4));
        struct stat st {};
        FUZZ_CHECK(::lstat(p.c_str(), &st) == 0);
        FUZZ_CHECK(e.folder ? S_ISDIR(st.st_mode)
                            : S_ISREG(st.st_mode) && std::uint64_t(st.st_size) == e.size);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const fs::path& root = fkt::fuzz::scratchDrive();
    static const std::size_t outside = EntriesOutside(root, {});
    std::string pattern = (root / "staging-XXXXXX").string();
    FUZZ_CHECK(::mkdtemp(pattern.data()));
    const fs::path staging = pattern;
    const int folder = ::open(staging.c_str(), O_RDONLY | O_DIRECTORY);
    FUZZ_CHECK(folder >= 0);

    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    fkt::backup::MemorySource source(bytes);
    fkt::backup::ReadLimits limits{1 << 20, 1000, {2, 64}};
    try {
        const fkt::backup::Manifest manifest = data[0] == 'T'
                                                   ? fkt::backup::ReadArchive(source, folder, limits)
                                                   : fkt::backup::ReadBackup(source, "fuzz", folder, limits);
        OpenUp(staging);  // the folders' modes came from the input
        CheckStaged(staging, manifest);
    } catch (const fkt::backup::BackupError&) {
    } catch (const fkt::platform::FileError&) {  // a name the file system refuses, such as one too long
    }
    ::close(folder);
    FUZZ_CHECK(EntriesOutside(root, staging) == outside);
    fkt::backup::RemoveTree(staging);
    return 0;
}
