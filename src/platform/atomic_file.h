#pragma once
// A file written whole or not at all. The bytes go to a temporary file beside the target, ".NAME.XXXXXX",
// readable by the user only from the moment it exists and, on a drive, named in a save note before it exists
// (so a kill before the end leaves nothing the next start does not remove); commit() flushes it to the disk
// and renames it over the target, then flushes the folder. Until then the target is as it was, and a
// failure or the object's end removes the temporary file.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/drive.h"
#include "platform/leftovers.h"
#include "platform/replace_guard.h"

namespace fkt::platform {

class AtomicFile {
public:
    // target: a host path; shown: its name in messages. drive: the drive whose save note names the
    // temporary file, none for a file outside any drive. Throws FileError naming shown.
    AtomicFile(const std::filesystem::path& target, std::string shown, const Drive* drive);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    int fd() const { return fd_; }
    // For a library that writes the file by its name.
    const std::filesystem::path& temporary() const { return temporary_; }
    void write(std::string_view bytes);

    // Throws FileError; with a guard, replaces only what it allows (TargetChanged otherwise: a guard without
    // a stamp never replaces a file that is there).
    void commit(const std::optional<ReplaceOnly>& guard = std::nullopt);

private:
    std::filesystem::path target_, temporary_;
    std::string shown_;
    std::optional<SaveNote> note_;
    int fd_ = -1;
};

}  // namespace fkt::platform
