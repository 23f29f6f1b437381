#pragma once
// libarchive, which writes and reads the tar inside a backup, loaded when a backup is first made or read
// rather than at every start of the program (with the libraries it brings along, it cost a start a
// millisecond). The functions keep their names: Tar().archive_read_new() and so on.

#include <archive.h>
#include <archive_entry.h>

#include "platform/loaded_library.h"

namespace fkt::backup {

// The functions of libarchive that a backup uses, each once (platform/loaded_library.h).
#define FKT_TAR_FUNCTIONS(F)                 \
    F(archive_error_string)                  \
    F(archive_set_error)                     \
    F(archive_read_new)                      \
    F(archive_read_support_format_tar)       \
    F(archive_read_open)                     \
    F(archive_read_next_header)              \
    F(archive_read_data)                     \
    F(archive_read_free)                     \
    F(archive_write_new)                     \
    F(archive_write_set_format_gnutar)       \
    F(archive_write_set_bytes_in_last_block) \
    F(archive_write_open2)                   \
    F(archive_write_header)                  \
    F(archive_write_data)                    \
    F(archive_write_close)                   \
    F(archive_write_free)                    \
    F(archive_entry_new)                     \
    F(archive_entry_free)                    \
    F(archive_entry_pathname)                \
    F(archive_entry_filetype)                \
    F(archive_entry_hardlink)                \
    F(archive_entry_symlink)                 \
    F(archive_entry_perm)                    \
    F(archive_entry_mtime)                   \
    F(archive_entry_mtime_nsec)              \
    F(archive_entry_size_is_set)             \
    F(archive_entry_size)                    \
    F(archive_entry_set_pathname)            \
    F(archive_entry_set_filetype)            \
    F(archive_entry_set_perm)                \
    F(archive_entry_set_size)                \
    F(archive_entry_set_mtime)

struct TarLibrary {
    FKT_TAR_FUNCTIONS(FKT_LIBRARY_MEMBER)
};

// Loaded at the first call, once for the run. Throws BackupError (Failed) when the library or one of its
// functions cannot be found.
const TarLibrary& Tar();

}  // namespace fkt::backup
