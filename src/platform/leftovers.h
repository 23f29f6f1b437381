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

// Removes what interrupted work left, the program's own files only: the temporary files named by save notes
// (and the notes) and the staging folders of a first start, from a listing of the drive root alone; and,
// while the drive root has no kLegacySweepMark, the temporary files of writeFile's pattern in installFolder
// and the folders below it (left by versions without notes), after which the mark is made. So a start does
// not list the archive, however many examinations it holds. Returns how many were removed.
int removeLeftovers(const Drive& drive, std::string_view installFolder);

}  // namespace fkt::platform
