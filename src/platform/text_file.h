#pragma once
// Whole-file text operations on logical paths. Files are code page 1250 bytes, passed through unchanged.
// Reading accepts CR, LF or CR LF; writing ends every line with CR LF. Every failure throws FileError.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive.h"
#include "platform/leftovers.h"
#include "platform/replace_guard.h"

namespace fkt::platform {

using Lines = std::vector<std::string>;

// "a\r\nb" and "a\nb\n" both give {"a", "b"}; an empty text gives no line; "\r\n" gives one empty line.
Lines splitLines(std::string_view text);
// The same lines as views into text, for a reader that copies only what it keeps.
std::vector<std::string_view> splitLineViews(std::string_view text);
// Every line followed by CR LF.
std::string joinLines(const Lines& lines);

// The largest file of each kind the program reads. Generous: an examination file of 24 long answers, the
// key, the password store, a layout, a list or an answer are far under a mebibyte; the notepad and the text
// protocol grow with the user's additions; a picture is a bitmap of a few hundred kilobytes.
inline constexpr std::size_t kDataFileLimit = std::size_t(1) << 20;
inline constexpr std::size_t kLongTextLimit = std::size_t(16) << 20;
inline constexpr std::size_t kPictureLimit = std::size_t(64) << 20;

bool fileExists(const Drive& drive, std::string_view logical);
// The whole file. Only a regular file is read (a device or a pipe is refused without waiting on it), and only
// up to limit bytes: a larger one throws FileError (too large).
std::string readFile(const Drive& drive, std::string_view logical, std::size_t limit = kDataFileLimit);
Lines readLines(const Drive& drive, std::string_view logical, std::size_t limit = kDataFileLimit);

// A folder held open, to read many of its files without mapping each one's path through the drive (which
// looks at every component of it). It stays the folder it was when opened, even if renamed meanwhile.
class OpenFolder {
public:
    // Throws FileError as hostPath does, or when the folder cannot be opened.
    OpenFolder(const Drive& drive, std::string_view logical);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    int fd() const { return fd_; }
    // The logical path of one of its files, as messages name it.
    std::string logicalOf(std::string_view name) const;
    // A file of it as readFile reads one, by its name exactly as the folder spells it (code page 1250: no
    // letter case matched). A name holding a NUL, "?", "/" or a backslash is refused (invalid name), as
    // hostPath refuses a path that may not name the file it seems to.
    std::string readFile(std::string_view name, std::size_t limit = kDataFileLimit) const;

private:
    std::string logical_;
    int fd_;
};

// Atomic (platform/atomic_file.h): a failed write leaves the previous file as it was, and a kill leaves
// nothing that the next start does not remove. A new file is readable by the
// user only. A target the user made read-only or unreadable, or one that is not a regular file, is refused
// (FileError, protected) and stays as it is. With a guard, only what it allows is replaced (TargetChanged).
void writeFile(const Drive& drive, std::string_view logical, std::string_view bytes,
               const std::optional<ReplaceOnly>& guard = std::nullopt);
void writeLines(const Drive& drive, std::string_view logical, const Lines& lines);

// Adds one line and its CR LF at the end of the file in a single write, creating the file when missing. When
// the file's last line has no line end, one is written first, so the line never joins it. A failed append
// (a full disk) cuts the file back to its previous length. Read-only files are refused as by writeFile.
void appendLine(const Drive& drive, std::string_view logical, std::string_view line);

void removeFile(const Drive& drive, std::string_view logical);

// Whether name is one of writeFile's temporary files: "." + the target's name + "." + six letters or digits.
bool isTemporaryFileName(std::string_view name);

// The names (not paths) of the files in a folder whose extension is ext (without the point), compared
// without regard to case; sorted by name.
std::vector<std::string> listFiles(const Drive& drive, std::string_view folder, std::string_view ext);

}  // namespace fkt::platform
