#pragma once
// What work cut short by a kill leaves in the drive, and its removal at the next start. A save writes a
// temporary file beside its target and renames it over the target; a first start copies the template into a
// staging folder in the drive root. A kill in between leaves the temporary file (with the examination in it)
// or the staging folder behind. Work that is still running holds a lock on its note or folder (flock), so a
// second program starting on the same drive never removes it.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/drive.h"

namespace fkt::platform {

// The staging folders of LayInstallTree in the drive root: this prefix and six letters or digits.
inline constexpr std::string_view kLayingFolderPrefix = ".fkt-laying-";
// The save notes in the drive root: this prefix and six letters or digits.
inline constexpr std::string_view kSaveNotePrefix = ".fkt-saving-";

// While a save runs, a note in the drive root holds the host path of its temporary file, so that the next
// start finds the file wherever it is (a save outside the drive, where no sweep looks). The note is made and
// locked at construction and removed at destruction. Best effort: a note that cannot be made or written
// only leaves that clean-up out; the save goes on.
class SaveNote {
public:
    explicit SaveNote(const Drive& drive);
    ~SaveNote();
    SaveNote(const SaveNote&) = delete;
    SaveNote& operator=(const SaveNote&) = delete;

    // Names the temporary file; called before the file is created, so that no kill can leave it unnamed.
    void name(const std::filesystem::path& temporary);

private:
    int fd_ = -1;
    std::string path_;
};

// In the drive root: the mark that the tree has been swept for the temporary files of versions that wrote no
// save notes. Such files can only be older than the mark, so the sweep is made once on a drive.
inline constexpr std::string_view kLegacySweepMark = ".takaritva";

// The folder in the install folder that the one sweep moves what it finds into: this prefix and the date.
inline constexpr std::string_view kSetAsideFolderPrefix = "felretett-";

struct Leftovers {
    int removed = 0;     // the program's own: noted temporary files and staging folders
    int setAside = 0;    // files of the temporary files' pattern that no note named, moved
    std::string folder;  // where they went (logical, ending in "\"); empty when none
};

// Clears what interrupted work left, from a listing of the drive root alone: the temporary files named by
// save notes (and the notes) and the staging folders of a first start are removed. While the drive root has
// no kLegacySweepMark, the files of writeFile's temporary pattern in installFolder and the folders below it
// (left by versions without notes, but perhaps the user's own, such as ".notes.txt.backup") are moved, never
// removed, into one dated folder of installFolder (kSetAsideFolderPrefix and the date), without their
// leading "." so that a file manager shows them, after which the mark is made. So a start does not list the
// archive, however many examinations it holds.
Leftovers removeLeftovers(const Drive& drive, std::string_view installFolder);

// The one message about the set-aside files; empty when none were moved.
std::string SetAsideMessage(const Leftovers& leftovers);

}  // namespace fkt::platform
