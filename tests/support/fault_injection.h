#pragma once
// Faults of the file system injected into this process. A test executable built with fault_injection.cpp
// defines open, mkostemp, rename, renameat2, unlink, unlinkat, rmdir, remove, chmod and fchmod itself, in
// front of the C library (as an LD_PRELOAD shim would), and passes every call on unchanged unless a fault is
// armed for the folder the call touches.

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

namespace fkt::test {

// While it lives, no file of the process grows beyond bytes: a write past them fails (EFBIG) as on a
// full disk, instead of the SIGXFSZ that would end the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit saved_ {};
};

class FileSystemFault {
public:
    enum class Opens { ForWriting, All };
    // Every open for writing or creating (or every open at all), mkostemp and rename of the file or in or
    // below the folder at path fails with error, as on a read-only drive (EROFS), a full one (ENOSPC) or a
    // failing one (EIO), until the object goes.
    static FileSystemFault Failing(const std::filesystem::path& path, int error,
                                   Opens opens = Opens::ForWriting);
    // The process is killed with SIGKILL at the first rename (rename, renameat2) whose target lies in or
    // below folder: a kill at exactly that moment. For a child process made with fork().
    static FileSystemFault KillAtRename(const std::filesystem::path& folder);
    // The nth removal (unlink, unlinkat, rmdir, remove; counted from now) of something in or below the folder
    // at path fails with error, as on a failing disk (EIO); with n = 0 none fails, and they are only counted.
    static FileSystemFault FailingRemoval(const std::filesystem::path& path, int n, int error);
    // Every change of mode (chmod, fchmod) of the file or in or below the folder at path fails with EPERM, as
    // on a FAT file system, which stores no modes.
    static FileSystemFault RefusingModes(const std::filesystem::path& path);
    // The removals in or below the folder since FailingRemoval armed the fault.
    static int Removals();

    FileSystemFault(FileSystemFault&& other) noexcept;
    ~FileSystemFault();
    FileSystemFault(const FileSystemFault&) = delete;
    FileSystemFault& operator=(const FileSystemFault&) = delete;
    FileSystemFault& operator=(FileSystemFault&&) = delete;

private:
    FileSystemFault() = default;
    bool armed_ = true;
};

}  // namespace fkt::test
