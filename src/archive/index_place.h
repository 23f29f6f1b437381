#pragma once
// Where the archive index lives: in the user's cache folder, never in the drive. The drive may be a network,
// FUSE or read-only file system, none of which can hold an SQLite database safely; and the index is a cache
// of this computer's own, rebuilt from the files whenever it is missing.

#include <filesystem>

#include "platform/drive.h"

namespace fkt::archive {

// The index of the drive: $XDG_CACHE_HOME/fkt/ (~/.cache/fkt/ without it) and a name made of the SHA-256 of
// the drive root's real path, so that each drive has one and two spellings of a drive share it. Computes
// only; PrepareIndexPlace makes the folders.
std::filesystem::path IndexHostPath(const platform::Drive& drive);

// Makes the folders of the index file (0700) where they are missing: the user's cache folder (in a folder
// that is there) and the program's own in it. Whatever stands in the way inside the
// program's own cache folder (a file where its folder goes, a folder or other non-file where the index or
// one of its -wal, -shm, -journal files goes) is renamed aside ("NAME.felreteve", "NAME.felreteve-2", ...),
// so that the index can be built there. Throws FileError when the place cannot be made.
void PrepareIndexPlace(const std::filesystem::path& file);

// The index of earlier versions lay in the drive (c:\kelmar\fkt\index\archivum.sqlite). It is removed with
// its log files when it is this program's (an SQLite file with the program's application id), and the folder
// with it when that leaves it empty; anything else there is left alone, as is a drive that cannot be written.
void RemoveIndexFromDrive(const platform::Drive& drive);

}  // namespace fkt::archive
