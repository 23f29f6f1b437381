#pragma once
// One program owns a drive at a time. The owner holds an advisory lock (flock) on the lock file
// c:\kelmar\fkt\fkt.zar for as long as it runs; the kernel releases it when the process ends, however it
// ends, so a crash leaves no stale lock. Whatever writes the drive (saves, the answer set, the journal, a
// restore of a backup) may assume that it is the only writer while the lock is held.
//
//     const auto lock = platform::DriveLock::tryAcquire(drive);
//     if (!lock) ... another program holds the drive

#include <optional>
#include <string>

#include "model/paths.h"
#include "platform/drive.h"

namespace fkt::platform {

// Made at the first start and never removed: removing it while another program opens it would let two
// programs each hold a lock of their own.
inline const std::string DriveLockFile = paths::InstallRoot + "fkt.zar";

class DriveLock {
public:
    // The drive's lock when no other program holds it; nothing when one does. Never waits. Throws FileError
    // when the lock file can be neither opened nor made (no c:\kelmar\fkt\, not a regular file, ...).
    static std::optional<DriveLock> tryAcquire(const Drive& drive);

    DriveLock(DriveLock&& other) noexcept;
    DriveLock& operator=(DriveLock&& other) noexcept;
    DriveLock(const DriveLock&) = delete;
    DriveLock& operator=(const DriveLock&) = delete;
    ~DriveLock();  // releases the lock

private:
    explicit DriveLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace fkt::platform
