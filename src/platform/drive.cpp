#include "platform/drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/cp1250.h"
#include "platform/file_error.h"

namespace fs = std::filesystem;

namespace fkt::platform {
namespace {

std::string folded(std::string_view cp1250) {
    std::string out(cp1250);
    for (char& c : out) c = static_cast<char>(cp1250Lower(static_cast<unsigned char>(c)));
    return out;
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// Splits the part after the drive into components, resolving "." and ".." by name.
std::vector<std::string> components(std::string_view rest) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && isSeparator(rest[i])) ++i;
        std::size_t j = i;
        while (j < rest.size() && !isSeparator(rest[j])) ++j;
        std::string_view part = rest.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        i = j;
    }
    return parts;
}

// The entry of the folder open as dir whose name equals wanted without regard to case; empty when there is
// none.
std::string findIgnoringCase(int dir, const std::string& wanted) {
    const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    DIR* listing = ::fdopendir(fd);
    if (!listing) {
        ::close(fd);
        return {};
    }
    const std::string key = folded(wanted);
    std::string best;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string asCp = utf8ToCp1250(name);
        if (cp1250ToUtf8(asCp) != name) continue;  // a host name the code page cannot spell
        if (folded(asCp) == key && (best.empty() || name < best)) best = name;
    }
    ::closedir(listing);
    return best;
}

// An open folder that walks down one component at a time, so that mapping a path costs time in proportion to
// its length, however deep it is.
class FolderWalk {
public:
    explicit FolderWalk(const fs::path& start)
        : fd_(::open(start.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
    ~FolderWalk() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderWalk(const FolderWalk&) = delete;
    FolderWalk& operator=(const FolderWalk&) = delete;

    bool open() const { return fd_ >= 0; }

    // The entry's name as the folder spells it: as written when it exists so, else matched without regard to
    // case; empty when nothing matches.
    std::string entry(const std::string& written, const std::string& cp1250) const {
        struct stat st {};
        if (::fstatat(fd_, written.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return written;
        return findIgnoringCase(fd_, cp1250);
    }

    // Goes into the entry; afterwards open() is false when it is not a folder.
    void descend(const std::string& name) {
        const int next = ::openat(fd_, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(fd_);
        fd_ = next;
    }

    void stop() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

}  // namespace

Drive::Drive(const fs::path& cRoot) : root_(fs::absolute(cRoot).lexically_normal()) {
    std::string s = root_.string();
    if (s.size() > 1 && s.back() == '/') root_ = fs::path(s.substr(0, s.size() - 1));
}

fs::path Drive::defaultRoot() {
    if (const char* env = std::getenv("FKT_DRIVE_C"); env && *env) return fs::path(env);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "fkt" / "drive_c";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "fkt" / "drive_c";
}

fs::path Drive::hostPath(std::string_view logical) const {
    // A NUL would end the host path early (c:\..<NUL> is the folder above the root), and "?" is what a
    // character stands for that the code page cannot spell, or a malformed UTF-8 sequence of a host path:
    // either way the path does not name the file it seems to.
    if (logical.find_first_of(std::string_view("\0?", 2)) != std::string_view::npos) {
        std::string shown(logical);
        std::replace(shown.begin(), shown.end(), '\0', '?');
        throw FileError(std::move(shown), FileError::Reason::InvalidName);
    }
    fs::path base = root_;
    std::string_view rest = logical;
    if (logical.size() >= 2 && logical[1] == ':') {
        char letter = static_cast<char>(cp1250Lower(static_cast<unsigned char>(logical[0])));
        if (letter == 'z')
            base = "/";
        else if (letter != 'c')
            throw FileError(std::string(logical), FileError::Reason::NotFound);
        rest = logical.substr(2);
    }
    std::string host = base == "/" ? std::string() : base.string();
    FolderWalk walk(base);
    for (const std::string& part : components(rest)) {
        std::string name = cp1250ToUtf8(part);
        if (walk.open()) {
            std::string found = walk.entry(name, part);
            if (found.empty()) {
                walk.stop();  // what follows is new: kept as written
            } else {
                name = std::move(found);
                walk.descend(name);
            }
        }
        host += '/';
        host += name;
    }
    return host.empty() ? fs::path("/") : fs::path(std::move(host));
}

std::string Drive::logicalPath(const fs::path& host) const {
    const fs::path p = fs::absolute(host).lexically_normal();
    const fs::path rel = p.lexically_relative(root_);
    std::string out;
    bool underRoot = !rel.empty() && *rel.begin() != "..";
    const fs::path& walk = underRoot ? rel : p.relative_path();
    out = underRoot ? "c:" : "z:";
    for (const auto& part : walk) {
        if (part == ".") continue;
        out += '\\';
        out += utf8ToCp1250(part.string());
    }
    if (out.size() == 2) out += '\\';
    return out;
}

std::string_view fileNameOf(std::string_view logical) {
    std::size_t pos = logical.find_last_of("\\/");
    return pos == std::string_view::npos ? logical : logical.substr(pos + 1);
}

std::string ShownPath(std::string_view logical) {
    if (logical.size() < 2 || logical[1] != ':' || (logical[0] != 'z' && logical[0] != 'Z'))
        return std::string(logical);
    std::string host(logical.substr(2));
    std::replace(host.begin(), host.end(), '\\', '/');
    return host.empty() ? "/" : host;
}

}  // namespace fkt::platform
