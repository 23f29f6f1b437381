#pragma once
// The tree a backup holds: the installation folder c:\kelmar\fkt\ with everything in it (the archive, the
// password store, the lists, the layouts, the notepad, the texts as edited, the exports, the protocols, the
// answers and the journal of unsaved work, and the shipped pictures and key), except what the program
// rebuilds or keeps only while it works:
//   index\                               the archive index, a cache rebuilt from the .fkt files
//   aktualis.uj\, aktualis.regi\         the answer set's staging folders during a switch
//   aktualis.jr1.uj, aktualis.jr2.uj     a journal slot being made
//   .fkt-visszaallitott                  the mark of a restore being put in place
//   fkt.zar                              the drive's lock file (platform/drive_lock.h)
//   .NAME.XXXXXX (in any folder)         a save's temporary file
// Links, devices, pipes and sockets are no part of it: a backup skips them and names them.

#include <filesystem>
#include <string>
#include <string_view>

namespace fkt::backup {

// The mark a restore leaves in the tree it puts in place until it has finished (see restore.h).
inline constexpr std::string_view kRestoreMark = ".fkt-visszaallitott";

// Whether the entry at path (relative to the tree, "index" or "help/x.txt") stays out of a backup.
bool IsLeftOut(std::string_view relative);

// The logical path of an entry path of the manifest ("fkt/help/x.txt" is c:\kelmar\fkt\help\x.txt), in code
// page 1250, for messages.
std::string LogicalOfEntry(std::string_view entryPath);

// Opens relative (parted by "/", empty for folder itself) below the open folder, one component at a time,
// never following a symbolic link; -1 with errno on failure. The last component is opened with flags.
int OpenBelow(int folder, std::string_view relative, int flags, int mode = 0);

// Removes a tree, also one whose folders were made read-only; what cannot be removed stays.
void RemoveTree(const std::filesystem::path& path);

}  // namespace fkt::backup
