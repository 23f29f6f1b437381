#pragma once
// The backup and the restore without a window, for scheduled runs and scripts:
//   fkt --backup FILE [--passphrase-file F]
//   fkt --restore FILE [--passphrase-file F] [--yes]
// Messages go to standard error in Hungarian (UTF-8). Exit status 0 done, 1 failed (the drive as it was),
// 2 a usage error.

#include <optional>

namespace fkt::backup {

// The exit status when the arguments ask for a backup or a restore; nothing otherwise, and the program then
// starts its windows.
std::optional<int> RunBackupCommand(int argc, char** argv);

}  // namespace fkt::backup
