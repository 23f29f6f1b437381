#pragma once
// Writes a backup (.fktbak) of the drive's tree (backup/tree.h): a tar archive made with libarchive, the
// manifest as its first entry, compressed with zstd and, with a passphrase, sealed (backup/sealed_stream.h).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backup/sealed_stream.h"
#include "platform/drive.h"

namespace fkt::backup {

enum class Stage { Writing, Checking };
// Called now and then with the stage, the bytes done and the bytes in all (an estimate while writing).
using Progress = std::function<void(Stage, std::uint64_t done, std::uint64_t total)>;

struct BackupOptions {
    std::optional<std::string> passphrase;  // its bytes; none or empty: a plain backup
    KeyCost cost;
    Progress progress;
};

struct BackupSummary {
    std::size_t files = 0, folders = 0;
    std::uint64_t bytes = 0;           // the files' contents
    std::vector<std::string> skipped;  // logical paths of links, devices, pipes and sockets left out
};

// Writes the backup to target (a host path) atomically: into a temporary file beside it (0600, named in a
// save note, so the next start removes it after a kill), flushed to disk, read back whole and checked against
// the manifest, and only then renamed over target. Throws
// BackupError or FileError naming what failed; target is then as it was. A target inside c:\kelmar\fkt\ is
// refused, since the tree would hold its own backups.
BackupSummary WriteBackup(const platform::Drive& drive, const std::filesystem::path& target,
                          const BackupOptions& options = {});

// What a finished backup says, in the menu and on the command line alike; shown: the file's logical path.
std::string BackupDoneText(const BackupSummary& summary, const std::string& shown, bool withPassphrase);

}  // namespace fkt::backup
