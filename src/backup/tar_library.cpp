#include "backup/tar_library.h"

#include <dlfcn.h>

#include "backup/backup_error.h"
#include "platform/cp1250.h"

namespace fkt::backup {
namespace {

[[noreturn]] void Missing(const char* what) {
    throw BackupError(BackupError::Kind::Failed,
                      hu("A biztonsági mentéshez szükséges könyvtár nem tölthető be: ") + what + ".");
}

template <class Function>
void Bind(void* library, Function& function, const char* name) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (!function) Missing(name);
}

TarLibrary Load() {
    void* library = ::dlopen(FKT_LIBARCHIVE_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) Missing(FKT_LIBARCHIVE_SONAME);
    TarLibrary t;
    Bind(library, t.archive_error_string, "archive_error_string");
    Bind(library, t.archive_set_error, "archive_set_error");
    Bind(library, t.archive_read_new, "archive_read_new");
    Bind(library, t.archive_read_support_format_tar, "archive_read_support_format_tar");
    Bind(library, t.archive_read_open, "archive_read_open");
    Bind(library, t.archive_read_next_header, "archive_read_next_header");
    Bind(library, t.archive_read_data, "archive_read_data");
    Bind(library, t.archive_read_free, "archive_read_free");
    Bind(library, t.archive_write_new, "archive_write_new");
    Bind(library, t.archive_write_set_format_gnutar, "archive_write_set_format_gnutar");
    Bind(library, t.archive_write_set_bytes_in_last_block, "archive_write_set_bytes_in_last_block");
    Bind(library, t.archive_write_open2, "archive_write_open2");
    Bind(library, t.archive_write_header, "archive_write_header");
    Bind(library, t.archive_write_data, "archive_write_data");
    Bind(library, t.archive_write_close, "archive_write_close");
    Bind(library, t.archive_write_free, "archive_write_free");
    Bind(library, t.archive_entry_new, "archive_entry_new");
    Bind(library, t.archive_entry_free, "archive_entry_free");
    Bind(library, t.archive_entry_pathname, "archive_entry_pathname");
    Bind(library, t.archive_entry_filetype, "archive_entry_filetype");
    Bind(library, t.archive_entry_hardlink, "archive_entry_hardlink");
    Bind(library, t.archive_entry_symlink, "archive_entry_symlink");
    Bind(library, t.archive_entry_perm, "archive_entry_perm");
    Bind(library, t.archive_entry_mtime, "archive_entry_mtime");
    Bind(library, t.archive_entry_mtime_nsec, "archive_entry_mtime_nsec");
    Bind(library, t.archive_entry_size_is_set, "archive_entry_size_is_set");
    Bind(library, t.archive_entry_size, "archive_entry_size");
    Bind(library, t.archive_entry_set_pathname, "archive_entry_set_pathname");
    Bind(library, t.archive_entry_set_filetype, "archive_entry_set_filetype");
    Bind(library, t.archive_entry_set_perm, "archive_entry_set_perm");
    Bind(library, t.archive_entry_set_size, "archive_entry_set_size");
    Bind(library, t.archive_entry_set_mtime, "archive_entry_set_mtime");
    return t;  // the library stays loaded until the program ends
}

}  // namespace

const TarLibrary& Tar() {
    static const TarLibrary library = Load();
    return library;
}

}  // namespace fkt::backup
