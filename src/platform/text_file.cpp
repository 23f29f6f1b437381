#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/cp1250.h"
#include "platform/file_error.h"

namespace fs = std::filesystem;

namespace fkt::platform {
namespace {

constexpr mode_t kPrivateFile = 0600;

[[noreturn]] void fail(std::string_view logical, int e) {
    throw FileError::fromErrno(std::string(logical), e);
}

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

void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(cp1250Lower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

Lines splitLines(std::string_view text) {
    Lines lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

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
    return fs::is_regular_file(drive.hostPath(logical), ec);
}

std::string readFile(const Drive& drive, std::string_view logical) {
    const fs::path host = drive.hostPath(logical);
    Fd fd(::open(host.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) fail(logical, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fail(logical, errno);
    if (S_ISDIR(st.st_mode)) fail(logical, EISDIR);
    std::string out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(logical, errno);
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

Lines readLines(const Drive& drive, std::string_view logical) {
    return splitLines(readFile(drive, logical));
}

void writeFile(const Drive& drive, std::string_view logical, std::string_view bytes) {
    const fs::path host = drive.hostPath(logical);
    const fs::path folder = host.parent_path();
    std::string pattern = (folder / ("." + host.filename().string() + ".XXXXXX")).string();
    int raw = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (raw < 0) fail(logical, errno);
    Fd fd(raw);
    const fs::path temp = pattern;
    try {
        struct stat old {};
        mode_t mode = ::stat(host.c_str(), &old) == 0 ? (old.st_mode & 07777) : kPrivateFile;
        if (S_ISDIR(old.st_mode)) fail(logical, EISDIR);
        ::fchmod(fd.get(), mode);
        writeAll(fd.get(), bytes, logical);
        if (::fsync(fd.get()) != 0) fail(logical, errno);
        if (::close(fd.release()) != 0) fail(logical, errno);
        if (::rename(temp.c_str(), host.c_str()) != 0) fail(logical, errno);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    syncFolder(folder);
}

void writeLines(const Drive& drive, std::string_view logical, const Lines& lines) {
    writeFile(drive, logical, joinLines(lines));
}

void appendLine(const Drive& drive, std::string_view logical, std::string_view line) {
    const fs::path host = drive.hostPath(logical);
    Fd fd(::open(host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kPrivateFile));
    if (fd.get() < 0) fail(logical, errno);
    std::string record(line);
    record += "\r\n";
    writeAll(fd.get(), record, logical);
    if (::fsync(fd.get()) != 0) fail(logical, errno);
}

void removeFile(const Drive& drive, std::string_view logical) {
    const fs::path host = drive.hostPath(logical);
    if (::unlink(host.c_str()) != 0) fail(logical, errno);
}

std::vector<std::string> listFiles(const Drive& drive, std::string_view folder, std::string_view ext) {
    const fs::path host = drive.hostPath(folder);
    std::error_code ec;
    fs::directory_iterator it(host, ec);
    if (ec) fail(folder, ec.value());
    const std::string wanted = "." + lowerAscii(ext);
    std::vector<std::string> names;
    for (const auto& entry : it) {
        if (!entry.is_regular_file(ec)) continue;
        std::string name = utf8ToCp1250(entry.path().filename().string());
        if (name.size() > wanted.size() && lowerAscii(name.substr(name.size() - wanted.size())) == wanted)
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return lowerAscii(a) < lowerAscii(b); });
    return names;
}

}  // namespace fkt::platform
