/*
 * Reads, writes, appends to, removes and lists files named by logical paths, and turns text into
 * lines and back. Both ways of reading, by path and through an open folder, end in readOpened,
 * which checks the opened descriptor and enforces the size limit. Whole-file writes go through
 * AtomicFile, while appendLine changes the file in place and takes a failed line back. Both first
 * refuse a file its owner protected. Failed system calls become FileErrors that carry the logical
 * path, not the host path.
 */
#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/cp1250.h"
#include "platform/file_error.h"
#include "platform/leftovers.h"

namespace fs = std::filesystem;

namespace fkt::platform {
namespace {

constexpr mode_t kPrivateFile = 0600;

// e is taken by value, so building the string cannot disturb the error number. Callers must pass
// errno before another call can overwrite it.
[[noreturn]] void fail(std::string_view logical, int e) {
    throw FileError::fromErrno(std::string(logical), e);
}

// Closes its descriptor on every way out, exceptions included. It may hold -1 from a failed open,
// which the destructor leaves alone; copying is forbidden because two owners would close the same
// number twice.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// write() may take only part of the bytes: if 4 of 10 go out, the view shrinks to the other 6 and
// the loop goes on. An interrupted call that wrote nothing is repeated.
void writeAll(int fd, std::string_view bytes, std::string_view logical) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(logical, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// A file the user protected: no write permission for its owner, no read permission, or not writable by us.
// The mode bits are checked as well as access(), so that the rule holds for root too.
void refuseProtected(const fs::path& host, const struct stat& st, std::string_view logical) {
    if (!S_ISREG(st.st_mode)) throw FileError(std::string(logical), FileError::Reason::NotARegularFile);
    // Mode 0444 lacks the owner's write bit, so it is refused here even for root, for whom
    // access() would succeed.
    if ((st.st_mode & S_IWUSR) == 0 || (st.st_mode & S_IRUSR) == 0 ||
        ::access(host.c_str(), R_OK | W_OK) != 0)
        throw FileError(std::string(logical), FileError::Reason::Protected);
}

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters for accented letters: bytes from 0x80 up are negative
    // where char is signed.
    for (char& c : out) c = static_cast<char>(cp1250Lower(static_cast<unsigned char>(c)));
    return out;
}

// O_NONBLOCK: opening a FIFO must not wait for a writer; a regular file reads as usual.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// The whole of a file just opened (fd: -1 and errno when that failed), as readFile describes.
std::string readOpened(const Fd& fd, std::string_view logical, std::size_t limit) {
    // This must come first, while errno still belongs to the caller's open.
    if (fd.get() < 0) fail(logical, errno);
    struct stat st {};
    // The descriptor is examined, not the path, so the checks hold for the very file that is read
    // even if the name is given to another one meanwhile.
    if (::fstat(fd.get(), &st) != 0) fail(logical, errno);
    // Opening a directory for reading succeeds, so the error has to be raised here.
    if (S_ISDIR(st.st_mode)) fail(logical, EISDIR);
    if (!S_ISREG(st.st_mode)) throw FileError(std::string(logical), FileError::Reason::NotARegularFile);
    if (static_cast<std::uintmax_t>(st.st_size) > limit)
        throw FileError(std::string(logical), FileError::Reason::TooLarge);
    std::string out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    // Reads until end of file and takes st_size only as a hint. With a limit of 100, a file of 90
    // bytes passes the check above, but if it grows to 101 during the read it is still refused;
    // exactly 100 is allowed.
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(logical, errno);
        }
        if (n == 0) break;
        // The file may grow while it is read.
        if (out.size() + static_cast<std::size_t>(n) > limit)
            throw FileError(std::string(logical), FileError::Reason::TooLarge);
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

}  // namespace

// The views point into text, which must outlive them. CR, LF and CRLF each end a line, so
// "a\r\nb\rc" gives a, b and c.
std::vector<std::string_view> splitLineViews(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        // Steps over the LF of a CRLF pair, which would otherwise count as an extra empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Only an unterminated last line is added here: "a\n" gives one line, not a second empty one,
    // and empty text gives none.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

Lines splitLines(std::string_view text) {
    const std::vector<std::string_view> views = splitLineViews(text);
    return Lines(views.begin(), views.end());
}

// The last line gets its CRLF too, so splitting the result gives the same lines back, empty ones
// included. Other line endings come out as CRLF after a split and a join.
std::string joinLines(const Lines& lines) {
    std::size_t size = 0;
    for (const auto& l : lines) size += l.size() + 2;
    std::string out;
    out.reserve(size);
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

bool fileExists(const Drive& drive, std::string_view logical) {
    std::error_code ec;
    // Follows symbolic links, and with ec an error counts as no file instead of throwing.
    return fs::is_regular_file(drive.hostPath(logical), ec);
}

std::string readFile(const Drive& drive, std::string_view logical, std::size_t limit) {
    const fs::path host = drive.hostPath(logical);
    // The temporary Fd lives until readOpened has returned or thrown, and then closes the file.
    return readOpened(Fd(::open(host.c_str(), kReadFlags)), logical, limit);
}

Lines readLines(const Drive& drive, std::string_view logical, std::size_t limit) {
    return splitLines(readFile(drive, logical, limit));
}

OpenFolder::OpenFolder(const Drive& drive, std::string_view logical)
    : logical_(logical), fd_(::open(drive.hostPath(logical).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    // When this throws, the destructor does not run, and there is no descriptor to close.
    // O_DIRECTORY makes the open fail for anything but a folder.
    if (fd_ < 0) fail(logical, errno);
}

OpenFolder::~OpenFolder() {
    ::close(fd_);
}

std::string OpenFolder::logicalOf(std::string_view name) const {
    return logical_ + "\\" + std::string(name);
}

std::string OpenFolder::readFile(std::string_view name, std::size_t limit) const {
    const std::string logical = logicalOf(name);
    // The length 4 is given because the set starts with a NUL, which would otherwise end it at
    // once. A separator would lead out of the plain names of this folder, and a NUL would cut the
    // name short in c_str().
    if (name.find_first_of(std::string_view("\0?/\\", 4)) != std::string_view::npos)
        throw FileError(logical, FileError::Reason::InvalidName);
    return readOpened(Fd(::openat(fd_, cp1250ToUtf8(name).c_str(), kReadFlags)), logical, limit);
}

void writeFile(const Drive& drive, std::string_view logical, std::string_view bytes,
               const std::optional<ReplaceOnly>& guard) {
    const fs::path host = drive.hostPath(logical);
    {
        struct stat old {};
        // A directory passes this check and is reported as EISDIR below.
        if (::stat(host.c_str(), &old) == 0 && !S_ISDIR(old.st_mode)) refuseProtected(host, old, logical);
    }
    AtomicFile file(host, std::string(logical), &drive);
    struct stat old {};
    // A replaced file keeps its permission bits, so 0640 stays 0640; a new one gets 0600. The mode
    // is set before any bytes are written. When stat fails, old stays zeroed and the directory
    // test below is false.
    const mode_t mode = ::stat(host.c_str(), &old) == 0 ? (old.st_mode & 07777) : kPrivateFile;
    if (S_ISDIR(old.st_mode)) fail(logical, EISDIR);
    ::fchmod(file.fd(), mode);
    file.write(bytes);
    file.commit(guard);
}

void writeLines(const Drive& drive, std::string_view logical, const Lines& lines) {
    writeFile(drive, logical, joinLines(lines));
}

void appendLine(const Drive& drive, std::string_view logical, std::string_view line) {
    const fs::path host = drive.hostPath(logical);
    struct stat before {};
    // A missing file is no error here, since the open below creates it.
    if (::stat(host.c_str(), &before) == 0) refuseProtected(host, before, logical);  // a file that is there
    // O_NONBLOCK: should a FIFO appear meanwhile, opening it fails at once instead of waiting.
    Fd fd(
        ::open(host.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, kPrivateFile));
    if (fd.get() < 0) fail(logical, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fail(logical, errno);
    if (!S_ISREG(st.st_mode)) throw FileError(std::string(logical), FileError::Reason::NotARegularFile);
    std::string record;
    char last = '\n';
    // Looks at the last byte, which is why the file is opened for reading as well. An empty file
    // keeps the preset '\n' and needs no separator.
    if (st.st_size > 0 && ::pread(fd.get(), &last, 1, st.st_size - 1) != 1) fail(logical, errno);
    // Ends an unfinished last line first: "abc" plus the line "d" becomes "abc\r\nd\r\n", not
    // "abcd\r\n".
    if (last != '\n') record = "\r\n";
    record += line;
    record += "\r\n";
    try {
        writeAll(fd.get(), record, logical);
        // Inside the try, so a line that could not be brought to disk is also cut off again, back
        // to the size taken before the write.
        if (::fsync(fd.get()) != 0) fail(logical, errno);
    } catch (...) {
        // Whatever part of the line reached the file goes again, so the next line does not join it.
        if (::ftruncate(fd.get(), st.st_size) == 0) ::fsync(fd.get());
        throw;
    }
}

void removeFile(const Drive& drive, std::string_view logical) {
    const fs::path host = drive.hostPath(logical);
    if (::unlink(host.c_str()) != 0) fail(logical, errno);
}

bool isTemporaryFileName(std::string_view name) {
    constexpr std::size_t kSuffix = 6;  // mkostemp's XXXXXX
    // The shortest match has 9 characters, such as ".a.Ab12Cd": a dot, a name of at least one
    // character, a dot and six letters or digits. The length check also keeps the index below from
    // wrapping.
    if (name.size() < 1 + 1 + 1 + kSuffix || name.front() != '.') return false;
    if (name[name.size() - kSuffix - 1] != '.') return false;
    return std::all_of(name.end() - kSuffix, name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

std::vector<std::string> listFiles(const Drive& drive, std::string_view folder, std::string_view ext) {
    const fs::path host = drive.hostPath(folder);
    std::error_code ec;
    fs::directory_iterator it(host, ec);
    if (ec) fail(folder, ec.value());
    // ext comes without its dot, and its letter case does not matter: "TXT" finds a.txt and A.Txt.
    const std::string wanted = "." + lowerAscii(ext);
    // Each name with its lower-case form, lowered once: lowering both names at each comparison of the
    // sort was most of the time an archive of 100,000 files took to list.
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& entry : it) {
        // An entry whose type cannot be determined is skipped, and the listing goes on.
        if (!entry.is_regular_file(ec)) continue;
        std::string name = utf8ToCp1250(entry.path().filename().string());
        std::string lower = lowerAscii(name);
        // Strictly longer, so a file named just ".txt" is not taken for one with that extension.
        if (lower.size() > wanted.size() && lower.ends_with(wanted))
            found.emplace_back(std::move(lower), std::move(name));
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    names.reserve(found.size());
    for (auto& [lower, name] : found) names.push_back(std::move(name));
    return names;
}

}  // namespace fkt::platform
