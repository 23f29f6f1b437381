#pragma once
// Reads a backup and checks all of it: the encryption (with a passphrase), the compression, the tar archive
// and every entry against the manifest. The reader is a parser of outside input: it takes only folders and
// regular files whose names stay inside the tree (no absolute path, no "..", no link, no device), creates
// each of them anew below the staging folder it is given without ever following a link, and refuses anything
// else whole.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "backup/byte_stream.h"
#include "backup/manifest.h"
#include "backup/sealed_stream.h"

namespace fkt::backup {

struct ReadLimits {
    std::uint64_t maxBytes = std::uint64_t(1) << 40;  // all files' contents together
    std::uint64_t maxEntries = 1000000;
    KeyCost maxKeyCost = kMaxKeyCost;  // what a sealed file's header may ask of the key derivation
    // false: the files' contents are not hashed again, for a backup this program has just written, whose
    // compression checksums (and seal) vouch that its bytes are those hashed as the tree was read.
    bool hashContent = true;
};

enum class BackupForm { Plain, Sealed };
// The form a backup has by its first bytes (at least 8 of them, when the file has them). Throws BackupError
// for a file that is no backup, and for a sealed one when there is no passphrase.
BackupForm FormOf(std::string_view firstBytes, bool withPassphrase);

// The tar layer: reads the archive from tar and checks it against its manifest, which comes first (or, in
// backups of earlier versions, last). With staging (an open, empty folder: -1 for checking alone), writes the
// tree into it: "fkt" is the staging folder itself, each folder and file gets its modification time and the
// owner's part of its mode (a folder 0700, a file 0600, or 0400 when it was read-only). Nothing is written
// beyond what the manifest declares: each entry is refused as soon as its header differs from the manifest,
// the manifest's total is checked against the limits and the drive's free space before anything is written,
// and an archive whose manifest comes last is first read whole without writing, then again from the start
// (the source must rewind). tick runs now and then while data are read. Returns the manifest. Throws
// BackupError naming what failed, FileError when the staging folder cannot be written.
Manifest ReadArchive(ByteSource& tar, int staging, const ReadLimits& limits = {},
                     const std::function<void()>& tick = {});

// A whole backup file as it lies on the disk: plain (zstd) or sealed with a passphrase. A sealed file without
// a passphrase throws BackupError (passphrase needed); a passphrase for a plain file is not needed and is
// not used.
Manifest ReadBackup(ByteSource& file, const std::optional<std::string>& passphrase, int staging,
                    const ReadLimits& limits = {}, const std::function<void()>& tick = {});

// A backup this program has just written from written, read as ReadBackup reads it with nothing staged,
// and exactly that backup: its manifest first, byte for byte the text FormatManifest makes of written
// (compared as it is read, so the check holds no second manifest), each entry as written lists it. The
// contents are not hashed again: the compression's checksums (and the seal) vouch that they are the bytes
// hashed for the manifest. Throws BackupError as ReadBackup does.
void CheckWrittenBackup(ByteSource& file, const std::optional<std::string>& passphrase,
                        const Manifest& written);

}  // namespace fkt::backup
