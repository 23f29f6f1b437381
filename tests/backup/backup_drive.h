#pragma once
// Drives for the backup tests: a drive the way a user leaves it after months of work, and a snapshot of a
// tree that two trees can be compared by, byte for byte and mode for mode.

#include <filesystem>
#include <map>
#include <string>

#include "support/temp_drive.h"

namespace fkt::test {

inline constexpr const char* kChangedPassword = "24682468";

// The shipped tree with count examinations in the archive, the password changed to kChangedPassword, edited
// lists, layouts, notepad and help text, an export file and a protocol; files and folders of unusual modes
// and names (accents, spaces, "%", a name longer than 100 bytes, an empty folder); and what a backup leaves
// out: the index, an answer-set staging folder, a save's temporary file and a symbolic link.
void FillDrive(const TempDrive& drive, int count, unsigned seed = 24);

// Every entry below folder (relative path) with its kind, mode and, for a file, its bytes. Links show as
// links, never followed.
std::map<std::string, std::string> TreeSnapshot(const std::filesystem::path& folder);

// The snapshot without what a backup leaves out (backup/tree.h).
std::map<std::string, std::string> BackedUpPart(std::map<std::string, std::string> snapshot);
// The backed-up part as a restore gives it back: the owner's part of each mode alone, a folder 0700, a file
// 0600, or 0400 when its owner could not write it.
std::map<std::string, std::string> RestoredPart(std::map<std::string, std::string> snapshot);

// The whole drive, for "untouched" checks.
inline std::map<std::string, std::string> DriveSnapshot(const TempDrive& drive) {
    return TreeSnapshot(drive.root());
}
// A file's bytes.
std::string Slurp(const std::filesystem::path& file);

inline std::filesystem::path TreeOf(const TempDrive& drive) {
    return drive.root() / "kelmar" / "fkt";
}

}  // namespace fkt::test
