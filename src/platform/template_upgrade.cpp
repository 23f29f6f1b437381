#include "platform/template_upgrade.h"

#include <dirent.h>
#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <unordered_map>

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
        // A digest's 64 digits come first in almost every line.
        const bool digestFirst = line.size() > kHexDigits + 2 && line.substr(kHexDigits, 2) == "  ";
        const std::size_t gap = digestFirst ? kHexDigits : line.find("  ");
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

// The drive's record: for each shipped path, the shipped content it was last brought to. Views into the
// record's text or the manifest's files, which outlive it.
struct Record {
    std::string text;
    std::unordered_map<std::string_view, std::string_view> digests;
};

void ReadRecord(const Drive& drive, const std::string& logical, Record& record) {
    try {
        record.text = readFile(drive, logical);
        for (const auto& [digest, path] : Fields(record.text, logical))
            if (IsHexDigest(digest)) record.digests.emplace(path, digest);
    } catch (const FileError&) {  // missing or damaged: every file is compared by its content once
        record.digests.clear();
    }
}

void WriteRecord(const Drive& drive, const std::string& logical, const Record& record) {
    std::vector<std::pair<std::string_view, std::string_view>> lines(record.digests.begin(),
                                                                     record.digests.end());
    std::sort(lines.begin(), lines.end());
    std::string text = "# The shipped content each file was last brought to; FKT keeps it.\n";
    for (const auto& [path, digest] : lines) text += std::string(digest) + "  " + std::string(path) + "\n";
    writeFile(drive, logical, text);
}

// Looks files up by their exact names in a listing of their folder, read once for the files of one folder in
// a row: a listing costs a few system calls for a folder of hundreds of files, where a look-up of each by its
// path would cost every start a millisecond or more of the kernel's time.
class FolderListing {
public:
    explicit FolderListing(fs::path root) : root_(std::move(root)) {}

    // The lstat of relative when it is there by its exact name; only its type is known (st_mode) unless the
    // file system's listing gives no types, where it is asked for.
    bool lstat(std::string_view relative, struct stat& st) {
        const std::size_t slash = relative.rfind('/');
        const std::string_view folder = slash == std::string_view::npos ? "" : relative.substr(0, slash);
        if (!listed_ || folder != folder_) list(folder);
        const auto found = entries_.find(relative.substr(slash + 1));
        if (found == entries_.end()) return false;
        if (found->second != DT_UNKNOWN) {
            st = {};
            st.st_mode = found->second == DT_REG ? S_IFREG : found->second == DT_DIR ? S_IFDIR : S_IFLNK;
            return true;
        }
        return ::lstat((root_ / relative).c_str(), &st) == 0;
    }

private:
    void list(std::string_view folder) {
        folder_ = folder;
        listed_ = true;
        entries_.clear();
        DIR* dir = ::opendir((root_ / folder_).c_str());
        if (!dir) return;  // missing or unreadable: each file is looked for by its logical name
        while (const dirent* e = ::readdir(dir)) entries_.emplace(e->d_name, e->d_type);
        ::closedir(dir);
    }

    fs::path root_;
    std::string folder_;
    bool listed_ = false;
    std::map<std::string, unsigned char, std::less<>> entries_;  // name: d_type
};

// Brings one shipped file f up to date by the rule of UpgradeShippedFiles; st its lstat when it was found by
// its exact name, recorded whether the record knew an earlier content of it.
void BringUpToDate(const ShippedFile& f, bool recorded, const struct stat* found, const Drive& drive,
                   const Drive& templateDrive, UpgradeReport& report) {
    const std::string logical = LogicalOf(f.path);
    const auto shippedBytes = [&] { return readFile(templateDrive, logical, kPictureLimit); };
    struct stat st {};
    if (found) {
        st = *found;
    } else if (::lstat(drive.hostPath(logical).c_str(), &st) != 0) {  // by any letter case
        if (errno != ENOENT) throw FileError::fromErrno(logical, errno);
        Lay(drive, logical, shippedBytes());
        report.added.push_back(logical);
        return;
    }
    if (!S_ISREG(st.st_mode) || f.keep) return;
    const std::string has = Sha256Hex(readFile(drive, logical, kPictureLimit));
    if (has == f.now) return;
    if (std::find(f.earlier.begin(), f.earlier.end(), has) != f.earlier.end()) {
        try {
            writeFile(drive, logical, shippedBytes());
            report.replaced.push_back(logical);
            return;
        } catch (const FileError& e) {
            if (e.reason() != FileError::Reason::Protected) throw;  // made read-only: kept as edited ones are
        }
    } else if (!recorded && f.earlier.empty()) {
        return;  // edited before any start recorded it, and never revised since: nothing new to offer
    }
    const std::string beside = BesideName(logical);
    writeFile(drive, beside, shippedBytes());
    report.beside.emplace_back(logical, beside);
}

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

std::vector<ShippedFile> ParseManifest(std::string_view text, const std::string& what) {
    std::vector<ShippedFile> files;
    std::map<std::string_view, std::size_t, std::less<>> index;
    for (const auto& [field, path] : Fields(text, what)) {
        const auto [at, first] = index.try_emplace(path, files.size());
        if (first) files.push_back(ShippedFile{std::string(path), {}, {}, false});
        ShippedFile& f = files[at->second];
        if (field == "keep") {
            f.keep = true;
        } else if (!IsHexDigest(field) || path.front() == '/' || path.find("..") != std::string_view::npos) {
            throw FileError(what, FileError::Reason::InvalidName);
        } else if (f.now.empty()) {
            f.now = field;
        } else {
            f.earlier.emplace_back(field);
        }
    }
    for (const ShippedFile& f : files)
        if (f.now.empty()) throw FileError(what, FileError::Reason::InvalidName);
    return files;
}

std::vector<ShippedFile> ReadManifest(const fs::path& manifest) {
    const std::string shown = utf8ToCp1250(manifest.string());
    std::string text;
    try {
        text = readFile(Drive(manifest.parent_path()), "c:\\" + utf8ToCp1250(manifest.filename().string()));
    } catch (const FileError& e) {
        throw FileError(shown, e.reason());
    }
    return ParseManifest(text, shown);
}

UpgradeReport UpgradeShippedFiles(const fs::path& templ, const Drive& drive, std::string_view installFolder) {
    UpgradeReport report;
    const fs::path manifest = ManifestOf(templ);
    std::error_code ec;
    if (templ.empty() || !fs::is_regular_file(manifest, ec)) return report;
    const std::string recordFile = std::string(installFolder) + std::string(kUpgradeRecordName);
    Record record;
    ReadRecord(drive, recordFile, record);
    bool changed = false;
    const Drive templateDrive(templ);
    FolderListing folders(drive.root());
    const std::vector<ShippedFile> files = ReadManifest(manifest);
    for (const ShippedFile& f : files) {
        const auto known = record.digests.find(f.path);
        const bool current = known != record.digests.end() && known->second == f.now;
        struct stat st {};
        const bool there = folders.lstat(f.path, st);
        if (there && (current || !S_ISREG(st.st_mode)))
            continue;  // up to date (whatever the user made of it since), or not a file the program reads
        try {
            BringUpToDate(f, known != record.digests.end(), there ? &st : nullptr, drive, templateDrive,
                          report);
        } catch (const FileError& e) {
            // A read-only copy of a drive stays as it is, without a word at every start.
            if (e.reason() == FileError::Reason::ReadOnly) return report;
            throw;
        }
        record.digests[f.path] = f.now;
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
