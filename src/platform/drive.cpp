#include "platform/drive.h"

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

// The entry of folder whose name equals wanted without regard to case; empty when there is none.
fs::path findIgnoringCase(const fs::path& folder, const std::string& wanted) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return {};
    const std::string key = folded(wanted);
    std::string best;
    for (const auto& entry : it) {
        std::string name = entry.path().filename().string();
        std::string asCp = utf8ToCp1250(name);
        if (cp1250ToUtf8(asCp) != name) continue;  // a host name the code page cannot spell
        if (folded(asCp) == key && (best.empty() || name < best)) best = name;
    }
    return best.empty() ? fs::path() : folder / best;
}

}  // namespace

Drive::Drive(fs::path cRoot) : root_(fs::absolute(std::move(cRoot)).lexically_normal()) {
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
    bool matching = true;
    for (const std::string& part : components(rest)) {
        std::string name = cp1250ToUtf8(part);
        fs::path next = base / name;
        if (matching) {
            std::error_code ec;
            if (!fs::exists(fs::symlink_status(next, ec))) {
                fs::path found = findIgnoringCase(base, part);
                if (found.empty())
                    matching = false;
                else
                    next = found;
            }
        }
        base = std::move(next);
    }
    return base;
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

}  // namespace fkt::platform
