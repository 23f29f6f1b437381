#pragma once

#include <stdexcept>
#include <string>

namespace fkt::platform {

// A failed file operation. what() is a Hungarian message (code page 1250) naming the path as the user is
// shown it (ShownPath: a file outside the drive by its host path) and the reason, ready for a message box.
class FileError : public std::runtime_error {
public:
    enum class Reason {
        NotFound,
        AccessDenied,
        DiskFull,
        NotAFolder,
        ReadOnly,
        IsAFolder,
        NotARegularFile,  // a device, a pipe or a socket: reading it could block or never end
        TooLarge,         // larger than any file of its kind
        Protected,        // the user made it read-only or unreadable: a save does not replace it
        InvalidName,      // a NUL byte, or a character no file name of the code page can hold
        System,           // another reason a system call gave: its Hungarian sentence (SystemErrorText)
        Other
    };

    FileError(std::string logicalPath, Reason reason, const std::string& systemText = {});

    // The error of a failed system call, from its errno value, with its reason in Hungarian.
    static FileError fromErrno(std::string logicalPath, int errorNumber);

    const std::string& path() const { return path_; }
    Reason reason() const { return reason_; }

private:
    std::string path_;
    Reason reason_;
};

// The reason of a failed system call in Hungarian (code page 1250), as FileError::fromErrno gives it without
// a path: for every errno value a file, a folder, a lock or a mount can give; for one outside that table, a
// Hungarian sentence with the number and the system's own text after it.
std::string SystemErrorText(int errorNumber);

}  // namespace fkt::platform
