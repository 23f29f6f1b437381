#include "backup/tar_library.h"

#include <stdexcept>

#include "backup/backup_error.h"
#include "platform/cp1250.h"
#include "platform/loaded_library.h"

namespace fkt::backup {
namespace {

TarLibrary Load() {
    TarLibrary t;
    try {
        const platform::LoadedLibrary library(FKT_LIBARCHIVE_SONAME);
        library.bind(t.archive_error_string, "archive_error_string");
        library.bind(t.archive_set_error, "archive_set_error");
        library.bind(t.archive_read_new, "archive_read_new");
        library.bind(t.archive_read_support_format_tar, "archive_read_support_format_tar");
        library.bind(t.archive_read_open, "archive_read_open");
        library.bind(t.archive_read_next_header, "archive_read_next_header");
        library.bind(t.archive_read_data, "archive_read_data");
        library.bind(t.archive_read_free, "archive_read_free");
        library.bind(t.archive_write_new, "archive_write_new");
        library.bind(t.archive_write_set_format_gnutar, "archive_write_set_format_gnutar");
        library.bind(t.archive_write_set_bytes_in_last_block, "archive_write_set_bytes_in_last_block");
        library.bind(t.archive_write_open2, "archive_write_open2");
        library.bind(t.archive_write_header, "archive_write_header");
        library.bind(t.archive_write_data, "archive_write_data");
        library.bind(t.archive_write_close, "archive_write_close");
        library.bind(t.archive_write_free, "archive_write_free");
        library.bind(t.archive_entry_new, "archive_entry_new");
        library.bind(t.archive_entry_free, "archive_entry_free");
        library.bind(t.archive_entry_pathname, "archive_entry_pathname");
        library.bind(t.archive_entry_filetype, "archive_entry_filetype");
        library.bind(t.archive_entry_hardlink, "archive_entry_hardlink");
        library.bind(t.archive_entry_symlink, "archive_entry_symlink");
        library.bind(t.archive_entry_perm, "archive_entry_perm");
        library.bind(t.archive_entry_mtime, "archive_entry_mtime");
        library.bind(t.archive_entry_mtime_nsec, "archive_entry_mtime_nsec");
        library.bind(t.archive_entry_size_is_set, "archive_entry_size_is_set");
        library.bind(t.archive_entry_size, "archive_entry_size");
        library.bind(t.archive_entry_set_pathname, "archive_entry_set_pathname");
        library.bind(t.archive_entry_set_filetype, "archive_entry_set_filetype");
        library.bind(t.archive_entry_set_perm, "archive_entry_set_perm");
        library.bind(t.archive_entry_set_size, "archive_entry_set_size");
        library.bind(t.archive_entry_set_mtime, "archive_entry_set_mtime");
    } catch (const std::runtime_error& e) {
        throw BackupError(BackupError::Kind::Failed,
                          hu("A biztonsági mentéshez szükséges könyvtár nem tölthető be: ") + e.what() + ".");
    }
    return t;
}

}  // namespace

const TarLibrary& Tar() {
    static const TarLibrary library = Load();
    return library;
}

}  // namespace fkt::backup
