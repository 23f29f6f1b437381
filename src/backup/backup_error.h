#pragma once
// Why a backup could not be made, read or restored. what() is a Hungarian message (code page 1250) that names
// what failed, ready for a message box or, converted, for standard error.

#include <stdexcept>
#include <string>

namespace fkt::backup {

class BackupError : public std::runtime_error {
public:
    enum class Kind {
        NotABackup,        // the file is no FKT backup at all
        NewerFormat,       // made by a later program, in a form this one does not know
        PassphraseNeeded,  // encrypted, and no passphrase was given
        WrongPassphrase,
        Truncated,  // the end of the file is missing
        Damaged,    // a byte changed somewhere: the compression, the encryption, the tar or the manifest
        Unsafe,     // an entry that would reach outside the tree: a link, a device, "..", an absolute path
        Refused,    // the restore or backup cannot be done here (a running program owns the drive, ...)
        Failed,     // a file operation failed (disk full, no access)
        Unfinished  // the restored tree is in place, a last step failed: the next start finishes it
    };

    BackupError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}

    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

}  // namespace fkt::backup
