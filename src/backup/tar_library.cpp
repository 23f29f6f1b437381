/*
 * Loads libarchive on first use into a table of function pointers, turning a loading failure into
 * a BackupError with a message for the user.
 */
#include "backup/tar_library.h"

#include <stdexcept>

#include "backup/backup_error.h"
#include "platform/cp1250.h"
#include "platform/loaded_library.h"

namespace fkt::backup {
namespace {

TarLibrary Load() {
    TarLibrary table;
    try {
        const platform::LoadedLibrary library(FKT_LIBARCHIVE_SONAME);
        FKT_TAR_FUNCTIONS(FKT_LIBRARY_BIND)
    } catch (const std::runtime_error& e) {
        throw BackupError(BackupError::Kind::Failed,
                          hu("A biztonsági mentéshez szükséges könyvtár nem tölthető be: ") + e.what() + ".");
    }
    return table;
}

}  // namespace

const TarLibrary& Tar() {
    // If Load() throws, the static stays uninitialised and the next call tries again.
    static const TarLibrary library = Load();
    return library;
}

}  // namespace fkt::backup
