#pragma once
// One program owns a drive at a time. The owner holds an advisory lock (flock) on the lock file
// c:\kelmar\fkt\fkt.zar for as long as it runs; the kernel releases it when the process ends, however it
// ends, so a crash leaves no stale lock. Whatever writes the drive (saves, the answer set, the journal, a
// restore of a backup) may assume that it is the only writer while the lock is held.
//
// Where the lock does not reach (another computer, or this one through another mount of a shared folder),
// the owner note in the same file does (platform/owner_note.h): the taker reads the note it finds, and
// once it decides to own the drive, claims it with its own note, which is renewed while it runs and
// cleared when it ends in order.
//
//     auto lock = platform::DriveLock::tryAcquire(drive);
//     if (!lock) ... another program of this mount holds the drive
//     if (JudgeNote(lock->foundNote(), lock->foundAge(), ...) ...) ... one of another mount does
//     lock->claim(platform::NoteOfThisProcess());

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "model/paths.h"
#include "platform/drive.h"
#include "platform/owner_note.h"

namespace fkt::platform {

// Made at the first start and never removed: removing it while another program opens it would let two
// programs each hold a lock of their own.
inline const std::string DriveLockFile = paths::InstallRoot + "fkt.zar";

// Names the descriptor of the drive's lock file, locked, that a program hands on to the program it becomes
// (a restore's restart); the lock is taken over when the descriptor is that very file.
inline constexpr std::string_view kInheritedLockVariable = "FKT_DRIVE_LOCK_FD";

class DriveLock {
public:
    // The drive's lock when no other program holds it; nothing when one does. Never waits. Throws FileError
    // when the lock file can be neither opened nor made (no c:\kelmar\fkt\, not a regular file, ...).
    static std::optional<DriveLock> tryAcquire(const Drive& drive);

    DriveLock(DriveLock&& other) noexcept;
    DriveLock& operator=(DriveLock&& other) noexcept;
    DriveLock(const DriveLock&) = delete;
    DriveLock& operator=(const DriveLock&) = delete;
    ~DriveLock();  // clears a claimed note that is still this program's, and releases the lock

    // The note found in the lock file when the lock was taken, and how long ago it was renewed then.
    const std::optional<OwnerNote>& foundNote() const { return found_; }
    std::chrono::seconds foundAge() const { return foundAge_; }

    // Writes the note into the lock file and from now on renews it every kNoteRenewal, on a thread of its
    // own, so that a slow network drive never holds up the windows. On a read-only drive nothing is written.
    void claim(const OwnerNote& self);
    // Whether the lock file still holds the note this program claimed: false when another computer, which
    // read the file before this note was there, wrote its own over it (two starts at one moment).
    bool stillClaimed() const;
    // The note the lock file holds now.
    std::optional<OwnerNote> noteNow() const;

private:
    class Renewal;
    explicit DriveLock(int fd);
    void release() noexcept;
    int fd_ = -1;
    std::optional<OwnerNote> found_;
    std::chrono::seconds foundAge_{0};
    std::string claimed_;  // the note as this program wrote it
    std::unique_ptr<Renewal> renewal_;
};

}  // namespace fkt::platform
