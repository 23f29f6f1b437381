#pragma once
// The owner note in the drive's lock file: who owns the drive, written when a program takes it and renewed
// while it runs. The lock file's flock excludes a second program only where the file system carries locks
// (one machine, one mount); the note is what a program on another computer, or on this one through another
// mount of a shared folder, finds there. The note's age is the lock file's modification time.
//
//     FKT
//     host=rendelo-2
//     boot=6c1f0e0a-...
//     pid=4711
//     user=anna
//     since=1767540000
//     (an empty line ends it)

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace fkt::platform {

struct OwnerNote {
    std::string host;    // the computer's name
    std::string bootId;  // the kernel's boot id: a restarted computer is another boot
    long pid = 0;
    std::string user;
    std::int64_t since = 0;  // when the owner took the drive, in seconds since 1970

    bool operator==(const OwnerNote&) const = default;
};

// How often a running owner renews its note, and how long a note that was not renewed still counts as a
// running owner's.
inline constexpr std::chrono::seconds kNoteRenewal{30};
inline constexpr std::chrono::seconds kNoteLifetime{120};

// This process's note, taken now.
OwnerNote NoteOfThisProcess();

std::string FormatNote(const OwnerNote& note);
// The note the text holds; nothing for an empty or cleared lock file, or a text that is no note.
std::optional<OwnerNote> ParseNote(std::string_view text);

// What a start makes of the note found in the lock file (whose flock it already holds).
enum class NoteVerdict {
    Free,                // no note, a cleared one, its own from before a restart, or a dead process here
    InUseElsewhere,      // another computer (or another boot) renewed it lately
    InUseHereOtherPath,  // a running process of this computer, that came through another mount
    Abandoned,           // another computer's, not renewed for a while: it may have died
};
// age: how long ago the note was last renewed (negative when the other computer's clock is ahead);
// processRuns: whether a process of this computer with that id runs.
NoteVerdict JudgeNote(const std::optional<OwnerNote>& found, std::chrono::seconds age, const OwnerNote& self,
                      bool (*processRuns)(long pid));
bool ProcessRuns(long pid);

}  // namespace fkt::platform
