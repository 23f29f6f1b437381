#pragma once
// A save into a folder that other computers write too (a shared archive) must never silently replace what
// another computer saved: a write guarded by what the saver last saw there replaces only that. A new file
// is created exclusively (renameat2 with RENAME_NOREPLACE, else a hard link; where the file system has
// neither, the target is checked again just before the rename), and an existing one only while it is still
// the file that was seen (device, inode, size, modification and change time: even a copy that keeps the
// size and the time, as cp -p does, changes the inode or the change time).

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/drive.h"

namespace fkt::platform {

struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;  // nanoseconds since 1970
    std::int64_t changed = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at the logical path now; nothing when there is none.
std::optional<FileStamp> stampOf(const Drive& drive, std::string_view logical);

// What a guarded write may replace: the file of this stamp, or, without one, no file at all.
struct ReplaceOnly {
    std::optional<FileStamp> seen;
};

// Thrown by a guarded write when another program or computer put something else at the target meanwhile;
// the target stays as that one left it.
class TargetChanged : public std::runtime_error {
public:
    explicit TargetChanged(std::string logical);
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Renames temp over host: plainly without a guard; with one, only over what it allows. Returns the errno of
// a failed rename (0 on success); throws TargetChanged.
int renameGuarded(const std::filesystem::path& temp, const std::filesystem::path& host,
                  const std::optional<ReplaceOnly>& guard, std::string_view logical);

}  // namespace fkt::platform
