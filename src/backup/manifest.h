#pragma once
// The manifest inside every backup: each folder and file of the tree with its mode and, for a file, its size
// and SHA-256. A restore checks every entry of the archive against it before anything of the drive changes.
//
// Text, LF line ends:
//   FKT-MENTES 1                       the form's version
//   FKT 1.0                            the program that wrote it
//   M 0700 fkt                         a folder: mode (octal), path
//   F 0600 1234 <64 hex digits> fkt/x  a file: mode, size, SHA-256, path
//   VEGE 2                             the number of entries
// Paths are "fkt" (the tree c:\kelmar\fkt\ itself) or "fkt/" and the host names below it, parted by "/"; in a
// path the bytes up to the space, DEL and "%" are written %XX (upper-case hex). The tree comes first and
// every entry's folder stands before it.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fkt::backup {

inline constexpr int kManifestVersion = 1;
// The archive's entry that holds the manifest: before the tree's entries (after them in backups of earlier
// versions).
inline constexpr std::string_view kManifestName = "fkt-jegyzek.txt";
inline constexpr std::string_view kTreeName = "fkt";

using Sha256 = std::array<unsigned char, 32>;

struct ManifestEntry {
    bool folder = false;
    unsigned mode = 0;  // the permission bits, 0 to 0777
    std::uint64_t size = 0;
    Sha256 sha256{};  // zero for a folder
    std::string path;
    bool operator==(const ManifestEntry&) const = default;
};

struct Manifest {
    std::string program;  // "FKT 1.0"
    std::vector<ManifestEntry> entries;
    bool operator==(const Manifest&) const = default;
};

std::string FormatManifest(const Manifest& manifest);
// The same text handed to put a piece at a time (some 64 kB), so that a large manifest is never held whole
// beside its entries; FormatManifestSize is its length, known before the first piece.
void FormatManifest(const Manifest& manifest, const std::function<void(std::string_view)>& put);
std::uint64_t FormatManifestSize(const Manifest& manifest);

struct ManifestFault {
    int line = 0;        // 1-based; the line that does not fit
    bool newer = false;  // the version line names a later form
};
// Nothing, with the fault, unless the bytes are exactly what FormatManifest writes for some manifest whose
// paths are all valid (IsValidEntryPath), different, and each below a folder listed before it.
std::optional<Manifest> ParseManifest(std::string_view bytes, ManifestFault* fault = nullptr);

// "fkt", or "fkt/" and components parted by single "/", none empty, "." or "..", none holding a NUL or a
// backslash (which the drive reads as a separator), none longer than 255 bytes, the whole at most 4096 bytes.
bool IsValidEntryPath(std::string_view path);
// The folder part of a valid path other than "fkt".
std::string_view ParentOf(std::string_view path);

std::string HexOf(const Sha256& digest);

}  // namespace fkt::backup
