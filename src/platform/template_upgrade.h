#pragma once
// Years of upgrades on one drive. The template comes with a manifest (<template>.manifest, written by
// scripts/template-manifest): the SHA-256 of each shipped file's content now and of every content it had
// before. With it a start brings a drive laid by any earlier version up to date, as Debian treats
// configuration files: a shipped file that is missing is added; one whose content is an earlier shipped
// content (so the user never changed it) is replaced by the new version atomically; one the user edited is
// kept, and the new version is laid beside it under a name that says so (help1.txt: help1.uj.txt). Files the
// manifest marks "keep" (the password store, the window layouts, the answers in progress) are the program's
// own state: they are only ever added when missing.
//
// The drive remembers the shipped content each file was last brought to (a record in the install folder,
// which backups keep), so that a start hashes nothing while the template stays the same, a user's edit of a
// file that no later version revised is never remarked on, and a file edited before a revision is offered its
// new version once.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/drive.h"

namespace fkt::platform {

struct ShippedFile {
    std::string path;  // relative to the drive root, with "/": kelmar/fkt/help/help1.txt
    std::string now;   // SHA-256 in lower-case hex
    std::vector<std::string> earlier;
    bool keep = false;  // the program's own state: added when missing, never replaced
};

// The manifest beside the template folder templ: templ + ".manifest".
std::filesystem::path ManifestOf(const std::filesystem::path& templ);

// The manifest's files in its order. Throws FileError when it cannot be read, or (invalid name) naming the
// manifest when a line is malformed.
std::vector<ShippedFile> ReadManifest(const std::filesystem::path& manifest);
// The same from the manifest's text; what names it in an error. Every file has a current digest of 64
// lower-case hex digits, and every path is relative and holds no "..".
std::vector<ShippedFile> ParseManifest(std::string_view text, const std::string& what);

// SHA-256 of bytes in lower-case hex.
std::string Sha256Hex(std::string_view bytes);

// The record of the shipped contents in installFolder (logical, ending in "\").
inline constexpr std::string_view kUpgradeRecordName = ".fkt-sablon";

// What an upgrade did, by logical path.
struct UpgradeReport {
    std::vector<std::string> added;     // missing: the shipped version laid
    std::vector<std::string> replaced;  // never changed by the user: the new version laid over it
    std::vector<std::pair<std::string, std::string>> beside;  // the user's file kept; the new version's name
    bool modesRefused = false;  // the tree was laid on a file system that stores no modes (FAT)
    bool empty() const { return added.empty() && replaced.empty() && beside.empty() && !modesRefused; }
};

// Brings the drive's shipped files up to date with the template templ and its manifest, by the rule above; a
// shipped file the user made read-only counts as edited. Does nothing when templ has no manifest, and ends
// quietly on a read-only file system (a copy of a drive kept as it was). Throws FileError when a file cannot
// be read or written; what was done until then stays done, and the next start goes on from there.
UpgradeReport UpgradeShippedFiles(const std::filesystem::path& templ, const Drive& drive,
                                  std::string_view installFolder);

// The one message that tells the user what an upgrade did; empty when there is nothing to tell.
std::string UpgradeMessage(const UpgradeReport& report);

}  // namespace fkt::platform
