#pragma once
// Restores a backup over the drive's tree c:\kelmar\fkt\, so that a kill at any moment leaves either the
// whole old tree or the whole restored one in its place.
//
// 1. The backup is read whole and checked (backup_reader.h) into a staging folder beside the tree,
//    c:\kelmar\.fkt-visszaallitas-XXXXXX, which its restore keeps locked (flock) while it lives. A damaged
//    backup or a wrong passphrase stops here; the staging folder goes and the drive is as it was.
// 2. Commit: the staged tree gets the mark kRestoreMark (it is whole and checked), then takes the tree's
// place
//    in one exchange of the two folders (renameat2 RENAME_EXCHANGE; on a file system without it, two
//    renames), and the former tree is renamed to a numbered and dated folder beside it,
//    c:\kelmar\fkt-regi-0001-2024-05-01-123005\ (the number one more than any such folder's), so nothing is
//    lost even by a mistaken restore. Last, the mark is removed.
// 3. FinishInterruptedRestore, at every start and before every restore, ends what a kill cut short, by what
//    it finds: a marked staging folder is put in place when there is no tree, and removed when an unmarked
//    tree is there (the exchange had not happened); an unmarked staging folder beside a marked tree is the
//    former tree and goes to a dated folder; an unmarked one beside an unmarked tree was never whole and
//    goes. A staging folder a running restore holds is left alone.

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backup/backup_reader.h"
#include "backup/backup_writer.h"
#include "backup/manifest.h"
#include "platform/drive.h"

namespace fkt::backup {

inline constexpr std::string_view kStagingPrefix = ".fkt-visszaallitas-";
inline constexpr std::string_view kFormerTreePrefix = "fkt-regi-";

class StagedRestore {
public:
    // Step 1. backup: a host path. Makes the drive's root and c:\kelmar\ when they are missing. Throws
    // BackupError or FileError, having removed the staging folder.
    StagedRestore(const platform::Drive& drive, const std::filesystem::path& backup,
                  const std::optional<std::string>& passphrase, const Progress& progress = {},
                  const ReadLimits& limits = {});
    // Removes the staging folder unless the restore was committed.
    ~StagedRestore();
    StagedRestore(const StagedRestore&) = delete;
    StagedRestore& operator=(const StagedRestore&) = delete;

    const Manifest& manifest() const { return manifest_; }

    // Step 2. Returns the logical path of the dated folder that now holds the former tree, or the empty text
    // when there was none. Throws FileError while the old tree is still in place. Once the restored tree has
    // taken its place (committed()), a failure of what is left (flushing the folders, moving the former tree
    // to its dated folder, removing the mark) throws BackupError (Kind::Unfinished) saying that the backup
    // is in place and where the former data are; the next start finishes the rest, as after a kill.
    std::string Commit();
    bool committed() const { return committed_; }
    // After the commit: the restored tree's lock goes on into the program this process becomes (exec), which
    // takes it as its drive lock (platform::kInheritedLockVariable), so that no other start owns the drive
    // between the two.
    void PassLockOnToRestart() const;

private:
    [[noreturn]] void Unfinished(const std::string& former, const std::exception& why) const;

    const platform::Drive& drive_;
    std::filesystem::path staging_;
    int lock_ = -1;      // the staging folder, open and locked
    int newOwner_ = -1;  // the drive lock file of the staged tree, locked from the commit on
    Manifest manifest_;
    bool committed_ = false;
};

// A tree a restore set aside, c:\kelmar\fkt-regi-…: a whole copy of the data of its time.
struct FormerTree {
    std::filesystem::path host;
    std::string logical;
    std::time_t setAside = 0;  // by the date in its name, the local clock of then
};
// The set-aside trees whose names carry a date, the oldest first.
std::vector<FormerTree> FormerTrees(const platform::Drive& drive);
// Removes the trees; throws FileError naming the first that could not be removed whole.
void RemoveFormerTrees(const platform::Drive& drive, const std::vector<FormerTree>& trees);

// What a finished restore says, in the menu and on the command line alike; former: Commit's result.
std::string RestoreDoneText(const Manifest& manifest, const std::string& former);

// Whether c:\kelmar\fkt\ is there and holds anything a backup would hold.
bool TreeHoldsData(const platform::Drive& drive);

// Step 3. Throws FileError when what it must move cannot be moved.
void FinishInterruptedRestore(const platform::Drive& drive);

}  // namespace fkt::backup
