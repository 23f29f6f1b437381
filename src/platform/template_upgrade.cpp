#include "platform/template_upgrade.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "platform/cp1250.h"
#include "platform/file_error.h"
#include "platform/install_tree.h"
#include "platform/text_file.h"

namespace fs = std::filesystem;

namespace fkt::platform {
namespace {

constexpr std::size_t kHexDigits = 64;

bool IsHexDigest(std::string_view s) {
    return s.size() == kHexDigits && s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The lines "FIELD  PATH" of a manifest or a record, in their order; notes ("#") and empty lines left out.
// Throws FileError (invalid name) naming what for a line without the two spaces.
std::vector<std::pair<std::string_view, std::string_view>> Fields(std::string_view text,
                                                                  const std::string& what) {
    std::vector<std::pair<std::string_view, std::string_view>> out;
    for (const std::string_view line : splitLineViews(text)) {
        if (line.empty() || line.front() == '#') continue;
        const std::size_t gap = line.find("  ");
        if (gap == std::string_view::npos || gap + 2 == line.size())
            throw FileError(what, FileError::Reason::InvalidName);
        out.emplace_back(line.substr(0, gap), line.substr(gap + 2));
    }
    return out;
}

std::string LogicalOf(std::string_view relative) {
    std::string logical = "c:\\" + utf8ToCp1250(relative);
    for (char& c : logical)
        if (c == '/') c = '\\';
    return logical;
}

// help\help1.txt: help\help1.uj.txt; a name without an extension gets ".uj" at its end.
std::string BesideName(std::string_view logical) {
    const std::size_t name = logical.rfind('\\') + 1;
    const std::size_t dot = logical.rfind('.');
    const std::size_t at = dot == std::string_view::npos || dot <= name ? logical.size() : dot;
    return std::string(logical.substr(0, at)) + ".uj" + std::string(logical.substr(at));
}

// Writes bytes to logical atomically, making the folders that are missing (0700).
void Lay(const Drive& drive, const std::string& logical, std::string_view bytes) {
    MakePrivateFolders(drive, drive.hostPath(logical).parent_path());
    writeFile(drive, logical, bytes);
}

using Record =
    std::map<std::string, std::string, std::less<>>;  // path: the shipped content it was brought to

Record ReadRecord(const Drive& drive, const std::string& logical) {
    Record record;
    try {
        for (const auto& [digest, path] : Fields(readFile(drive, logical), logical))
            if (IsHexDigest(digest)) record.emplace(path, digest);
    } catch (const FileError&) {  // missing or damaged: every file is compared by its content once
        record.clear();
    }
    return record;
}

void WriteRecord(const Drive& drive, const std::string& logical, const Record& record) {
    std::string text = "# The shipped content each file was last brought to; FKT keeps it.\n";
    for (const auto& [path, digest] : record) text += digest + "  " + path + "\n";
    writeFile(drive, logical, text);
}

// Looks files up by their exact names relative to the folder they are in, opened once for the files of one
// folder in a row: mapping each logical name would open every folder on the way, and walking the drive's
// whole path for each of the hundreds of shipped files would cost every start a millisecond or more.
class FolderCursor {
public:
    explicit FolderCursor(fs::path root) : root_(std::move(root)) {}
    ~FolderCursor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderCursor(const FolderCursor&) = delete;
    FolderCursor& operator=(const FolderCursor&) = delete;

    // Whether relative is there, by its exact name; st its lstat.
    bool lstat(std::string_view relative, struct stat& st) {
        const std::size_t slash = relative.rfind('/');
        const std::string_view folder = slash == std::string_view::npos ? "" : relative.substr(0, slash);
        if (fd_ < 0 || folder != folder_) {
            if (fd_ >= 0) ::close(fd_);
            folder_ = folder;
            fd_ = ::open((root_ / folder_).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        const std::string name(relative.substr(slash + 1));
        return fd_ >= 0 && ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    }

private:
    fs::path root_;
    std::string folder_;
    int fd_ = -1;
};

}  // namespace

fs::path ManifestOf(const fs::path& templ) {
    return templ.string() + ".manifest";
}

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char b : digest) {
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return hex;
}

std::vector<ShippedFile> ReadManifest(const fs::path& manifest) {
    const std::string logical = utf8ToCp1250(manifest.string());
    std::string text;
    try {
        text = readFile(Drive(manifest.parent_path()), "c:\\" + utf8ToCp1250(manifest.filename().string()));
    } catch (const FileError& e) {
        throw FileError(logical, e.reason());
    }
    std::vector<ShippedFile> files;
    std::map<std::string_view, std::size_t, std::less<>> index;
    for (const auto& [field, path] : Fields(text, logical)) {
        const auto [at, first] = index.try_emplace(path, files.size());
        if (first) files.push_back(ShippedFile{std::string(path), {}, {}, false});
        ShippedFile& f = files[at->second];
        if (field == "keep") {
            f.keep = true;
        } else if (!IsHexDigest(field) || path.find("..") != std::string_view::npos) {
            throw FileError(logical, FileError::Reason::InvalidName);
        } else if (f.now.empty()) {
            f.now = field;
        } else {
            f.earlier.emplace_back(field);
        }
    }
    for (const ShippedFile& f : files)
        if (f.now.empty()) throw FileError(logical, FileError::Reason::InvalidName);
    return files;
}

UpgradeReport UpgradeShippedFiles(const fs::path& templ, const Drive& drive, std::string_view installFolder) {
    UpgradeReport report;
    const fs::path manifest = ManifestOf(templ);
    std::error_code ec;
    if (templ.empty() || !fs::is_regular_file(manifest, ec)) return report;
    const std::string recordFile = std::string(installFolder) + std::string(kUpgradeRecordName);
    Record record = ReadRecord(drive, recordFile);
    bool changed = false;
    const Drive templateDrive(templ);
    FolderCursor folders(drive.root());
    for (const ShippedFile& f : ReadManifest(manifest)) {
        const auto known = record.find(f.path);
        const bool current = known != record.end() && known->second == f.now;
        struct stat st {};
        const bool there = folders.lstat(f.path, st);
        if (there && (current || !S_ISREG(st.st_mode)))
            continue;  // up to date (whatever the user made of it since), or not a file the program reads
        const std::string logical = LogicalOf(f.path);
        const auto shippedBytes = [&] { return readFile(templateDrive, logical, kPictureLimit); };
        if (!there && ::lstat(drive.hostPath(logical).c_str(), &st) != 0) {  // by any letter case
            if (errno != ENOENT) throw FileError::fromErrno(logical, errno);
            Lay(drive, logical, shippedBytes());
            report.added.push_back(logical);
        } else if (S_ISREG(st.st_mode) && !f.keep) {
            const std::string has = Sha256Hex(readFile(drive, logical, kPictureLimit));
            const bool shipped = std::find(f.earlier.begin(), f.earlier.end(), has) != f.earlier.end();
            // Edited before any start recorded it: worth a new version only when one was revised since.
            const bool revised = known != record.end() || !f.earlier.empty();
            if (has != f.now && shipped) {
                writeFile(drive, logical, shippedBytes());
                report.replaced.push_back(logical);
            } else if (has != f.now && revised) {
                const std::string beside = BesideName(logical);
                writeFile(drive, beside, shippedBytes());
                report.beside.emplace_back(logical, beside);
            }
        }
        record[f.path] = f.now;
        changed = true;
    }
    if (changed) {
        try {
            WriteRecord(drive, recordFile, record);
        } catch (const FileError&) {  // a read-only drive: the next start compares again
            if (!report.empty()) throw;
        }
    }
    return report;
}

std::string UpgradeMessage(const UpgradeReport& report) {
    if (report.empty()) return {};
    if (report.modesRefused)  // a first start: nothing else to tell
        return hu(
            "A meghajtó fájlrendszere (például egy USB-kulcs FAT fájlrendszere) nem tárol hozzáférési "
            "jogokat, ezért az FKT mappáit és fájljait nem lehetett csak az Ön számára olvashatóvá tenni. "
            "Az FKT így is működik; hogy más ki olvashatja az adatokat, azt a meghajtó csatolása dönti "
            "el.");
    std::string text = hu("Az FKT új változata frissítette a szállított fájlokat.");
    if (!report.replaced.empty())
        text += hu("\n\nAz új változatra cserélődött ") + std::to_string(report.replaced.size()) +
                hu(" fájl, amelyet nem módosítottak.");
    if (!report.added.empty()) {
        text += hu("\n\nVisszakerült, mert hiányzott:");
        for (const std::string& f : report.added) text += "\n  " + f;
    }
    if (!report.beside.empty()) {
        text += hu("\n\nEzeket a fájlokat módosították, ezért megmaradtak; az új változatuk mellettük van:");
        for (const auto& [kept, beside] : report.beside)
            text += "\n  " + kept + hu(" » ") + std::string(fileNameOf(beside));
    }
    return text;
}

}  // namespace fkt::platform
