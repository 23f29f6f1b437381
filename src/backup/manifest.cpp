/*
 * Turns a list of folders and files into the manifest's text and reads that text back, accepting
 * only the spelling the writer produces. FormatManifest builds the text line by line through
 * AppendLine and hands it on in pieces; FormatManifestSize computes the same length on its own, so
 * the two must change together. ParseManifest walks the lines, lets ReadEntry take each entry
 * apart, and keeps the rules that span lines: order, uniqueness and the closing count. The small
 * readers return nothing on bad input, which ParseManifest reports as a line number.
 */
#include "backup/manifest.h"

#include <charconv>
#include <functional>
#include <set>
#include <utility>

namespace fkt::backup {
namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr char kUpperHex[] = "0123456789ABCDEF";
constexpr std::uint64_t kMaxSize = std::uint64_t(1) << 53;

// Works on unsigned values, so bytes from 0x80 up, as in UTF-8 names, stay as they are. The
// writer, the size count and the reader share this test: a change here changes the form.
bool NeedsEscape(unsigned char c) {
    return c <= 0x20 || c == 0x7F || c == '%';
}

// The path "a b%" comes out as "a%20b%25".
void AppendPath(std::string& out, std::string_view path) {
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (NeedsEscape(c)) {
            out += '%';
            out += kUpperHex[c >> 4];
            out += kUpperHex[c & 0xF];
        } else {
            out += ch;
        }
    }
}

// Lower-case digits are refused, so that an escaped byte has one spelling only.
int UpperHexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path as AppendPath wrote it, or nothing: only the escapes AppendPath writes are taken.
std::optional<std::string> ReadPath(std::string_view text) {
    std::string path;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c != '%') {
            if (NeedsEscape(c)) return std::nullopt;
            path += text[i];
            continue;
        }
        // Both digits must be there: for "%20" alone i + 2 is 2 and below the size 3, for "%2" it
        // is not.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = UpperHexValue(text[i + 1]), low = UpperHexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        const auto byte = static_cast<unsigned char>(high * 16 + low);
        // "%41" would decode to "A", which the writer leaves plain; taking it would let two texts
        // name one path.
        if (!NeedsEscape(byte)) return std::nullopt;
        path += static_cast<char>(byte);
        i += 2;
    }
    return path;
}

// A decimal number without sign or leading zeros (but "0"), at most max.
std::optional<std::uint64_t> ReadNumber(std::string_view text, std::uint64_t max) {
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so the test of end refuses "12x";
    // a number beyond 64 bits shows in ec.
    if (ec != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
    return value;
}

std::optional<unsigned> ReadMode(std::string_view text) {
    if (text.size() != 4 || text[0] != '0') return std::nullopt;
    unsigned mode = 0;
    for (const char c : text.substr(1)) {
        if (c < '0' || c > '7') return std::nullopt;
        // "0750" goes 7, 7 * 8 + 5 = 61, 61 * 8 + 0 = 488, which is octal 750.
        mode = mode * 8 + unsigned(c - '0');
    }
    return mode;
}

// Takes lower-case digits only, as HexOf writes them; "a3" gives 10 * 16 + 3 = 163.
std::optional<Sha256> ReadDigest(std::string_view text) {
    if (text.size() != 64) return std::nullopt;
    Sha256 digest{};
    for (std::size_t i = 0; i < 32; ++i) {
        int v[2];
        for (int k = 0; k < 2; ++k) {
            const char c = text[2 * i + k];
            v[k] = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (v[k] < 0) return std::nullopt;
        }
        digest[i] = static_cast<unsigned char>(v[0] * 16 + v[1]);
    }
    return digest;
}

// The next field of a line, parted by one space; the last field takes the rest.
std::string_view NextField(std::string_view& line, bool last = false) {
    // Taking the whole rest keeps a stray space inside the path, where ReadPath refuses it.
    if (last) return std::exchange(line, std::string_view());
    const std::size_t space = line.find(' ');
    // "F 0600 12" gives "F" and leaves "0600 12". A missing field, or one between two spaces,
    // comes out empty, and the readers refuse that.
    const std::string_view field = line.substr(0, space);
    line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    return field;
}

std::string ModeText(unsigned mode) {
    std::string text = "0000";
    // Fills the digits from the right, three bits each; the first stays "0", as ReadMode demands.
    for (int i = 3; i >= 1; --i, mode >>= 3) text[i] = static_cast<char>('0' + (mode & 7));
    return text;
}

std::optional<ManifestEntry> ReadEntry(std::string_view line) {
    ManifestEntry e;
    const std::string_view kind = NextField(line);
    if (kind != "M" && kind != "F") return std::nullopt;
    e.folder = kind == "M";
    const std::optional<unsigned> mode = ReadMode(NextField(line));
    if (!mode) return std::nullopt;
    e.mode = *mode;
    if (!e.folder) {
        // Each call moves line forward, so the calls must stand in the order of the fields.
        const std::optional<std::uint64_t> size = ReadNumber(NextField(line), kMaxSize);
        const std::optional<Sha256> digest = ReadDigest(NextField(line));
        if (!size || !digest) return std::nullopt;
        e.size = *size;
        e.sha256 = *digest;
    }
    std::optional<std::string> path = ReadPath(NextField(line, true));
    // The path is judged after decoding: "%00" passes ReadPath as a proper escape, and the NUL it
    // stands for is refused here.
    if (!path || !IsValidEntryPath(*path)) return std::nullopt;
    e.path = std::move(*path);
    return e;
}

}  // namespace

std::string HexOf(const Sha256& digest) {
    std::string text;
    for (const unsigned char b : digest) {
        text += kHex[b >> 4];
        text += kHex[b & 0xF];
    }
    return text;
}

bool IsValidEntryPath(std::string_view path) {
    if (path.size() > 4096) return false;
    if (path == kTreeName) return true;
    if (!path.starts_with("fkt/")) return false;
    std::string_view rest = path.substr(4);
    for (;;) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        // The drive reads a backslash as a separator: "..\x" would climb out of the tree there.
        if (part.empty() || part == "." || part == ".." || part.size() > 255 ||
            part.find_first_of(std::string_view("\0\\", 2)) != std::string_view::npos)
            return false;
        // Reached only after the last part has passed, so "fkt/" and "fkt/a/" fail above on their
        // empty last part.
        if (slash == std::string_view::npos) return true;
        rest.remove_prefix(slash + 1);
    }
}

std::string_view ParentOf(std::string_view path) {
    // "fkt/a/b" gives "fkt/a". Without a slash rfind finds nothing and the whole path comes back.
    return path.substr(0, path.rfind('/'));
}

namespace {

std::string Head() {
    return "FKT-MENTES " + std::to_string(kManifestVersion) + "\n";
}

std::string Tail(const Manifest& manifest) {
    return "VEGE " + std::to_string(manifest.entries.size()) + "\n";
}

void AppendLine(std::string& out, const ManifestEntry& e) {
    out += e.folder ? "M " : "F ";
    out += ModeText(e.mode);
    out += ' ';
    if (!e.folder) {
        out += std::to_string(e.size);
        out += ' ';
        out += HexOf(e.sha256);
        out += ' ';
    }
    AppendPath(out, e.path);
    out += '\n';
}

}  // namespace

void FormatManifest(const Manifest& manifest, const std::function<void(std::string_view)>& put) {
    constexpr std::size_t kPiece = 64 * 1024;
    std::string piece = Head() + manifest.program + "\n";
    for (const ManifestEntry& e : manifest.entries) {
        AppendLine(piece, e);
        // A piece exceeds the limit by less than one line. The view is good only during the call,
        // because the string behind it is a temporary; put must copy what it keeps.
        if (piece.size() >= kPiece) put(std::exchange(piece, {}));
    }
    piece += Tail(manifest);
    put(piece);
}

std::string FormatManifest(const Manifest& manifest) {
    std::string out;
    FormatManifest(manifest, [&](std::string_view piece) { out += piece; });
    return out;
}

// Must agree byte for byte with what AppendLine writes. The folder line "M 0700 fkt" counts 8 + 3
// = 11 with its line end.
std::uint64_t FormatManifestSize(const Manifest& manifest) {
    std::uint64_t size = Head().size() + manifest.program.size() + 1 + Tail(manifest).size();
    for (const ManifestEntry& e : manifest.entries) {
        size += 2 + 4 + 1 + 1;  // the kind, the mode, their spaces, the line end
        if (!e.folder) size += std::to_string(e.size).size() + 1 + 64 + 1;
        for (const char c : e.path) size += NeedsEscape(static_cast<unsigned char>(c)) ? 3 : 1;
    }
    return size;
}

std::optional<Manifest> ParseManifest(std::string_view bytes, ManifestFault* fault) {
    ManifestFault local;
    // With no fault asked for, the writes go to local, so the code below needs no test for null.
    ManifestFault& f = fault ? *fault : local;
    f = {};
    Manifest manifest;
    std::set<std::string, std::less<>> folders, paths;
    bool ended = false;
    for (int number = 1; !bytes.empty(); ++number) {
        // Set before any check, so that every return inside the loop names the line at hand.
        f.line = number;
        const std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos || ended) return std::nullopt;  // a last line without its end
        const std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
        if (number == 1) {
            if (!line.starts_with("FKT-MENTES ")) return std::nullopt;
            const std::optional<std::uint64_t> version = ReadNumber(line.substr(11), 1000000);
            if (!version) return std::nullopt;
            if (*version != kManifestVersion) {
                // Lets the caller tell a later form from a damaged one: version 2 against 1 sets
                // it, version 0 does not.
                f.newer = *version > kManifestVersion;
                return std::nullopt;
            }
            continue;
        }
        if (number == 2) {
            if (!line.starts_with("FKT ")) return std::nullopt;
            manifest.program = std::string(line);
            continue;
        }
        if (line.starts_with("VEGE ")) {
            const std::optional<std::uint64_t> count = ReadNumber(line.substr(5), kMaxSize);
            // The count guards against entries lost or added whole; a manifest without entries is
            // refused even if it says 0.
            if (!count || *count != manifest.entries.size() || manifest.entries.empty()) return std::nullopt;
            ended = true;
            continue;
        }
        std::optional<ManifestEntry> entry = ReadEntry(line);
        if (!entry) return std::nullopt;
        // The tree first, then each entry below a folder listed before it, each path once.
        const bool first = manifest.entries.empty();
        // The two sides must agree: the first entry has to be the tree, and no later one may be.
        if (first != (entry->path == kTreeName) || (first && !entry->folder)) return std::nullopt;
        // Only folders enter this set, so an entry below a file is refused as well as one whose
        // folder comes later or not at all.
        if (!first && !folders.contains(ParentOf(entry->path))) return std::nullopt;
        if (!paths.insert(entry->path).second) return std::nullopt;
        if (entry->folder) folders.insert(entry->path);
        manifest.entries.push_back(std::move(*entry));
    }
    if (!ended) {
        ++f.line;
        return std::nullopt;
    }
    f = {};
    return manifest;
}

}  // namespace fkt::backup
