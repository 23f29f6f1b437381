#pragma once
// An installed program carries the shipped installation tree as a read-only template (share/fkt/drive_c
// beside its bin/ folder). At first start the program lays it into the drive, so that no script is needed.

#include <filesystem>

#include <string_view>

#include "platform/drive.h"
#include "platform/template_upgrade.h"

namespace fkt::platform {

// Makes the host folder and those above it that are missing, each readable by the user only (0700), as mkdir
// -p does under umask 077. Throws FileError naming the logical path.
void MakePrivateFolders(const Drive& drive, const std::filesystem::path& folder);

// The template that belongs to the executable at exe: <exe's folder>/../share/fkt/drive_c.
std::filesystem::path TemplateBesideExecutable(const std::filesystem::path& exe);

// The template of the running program (its executable from /proc/self/exe); empty when that is unknown.
std::filesystem::path InstalledTemplate();

// Lays the template into the drive root as scripts/install-data does: adds every folder and file that is
// missing and never replaces anything that exists, because the tree holds the user's data. The root and every
// folder of the template are made readable by the user only (0700), every file added is 0600; .gitkeep files
// stay out. The template is first copied into a staging folder inside the root and then renamed into place,
// so a missing subtree appears whole or not at all (a staging folder that a kill left goes at the next start,
// removeLeftovers). Returns false, touching nothing, when templ is not a
// folder. Throws FileError, naming the logical path, when the template cannot be read or the drive cannot be
// written. On a file system that stores no modes (FAT) the tree is laid without them, and *modesRefused
// (when given) says so.
bool LayInstallTree(const std::filesystem::path& templ, const Drive& drive, bool* modesRefused = nullptr);

// The first start: lays the template as LayInstallTree does when the host folder installRoot (the drive's
// c:\kelmar\fkt\) is missing. Starts that race on one fresh drive take turns on a lock of the drive root's
// folder, so that one lays the tree and the others find it laid and touch nothing. True when this call laid
// it. Throws FileError as LayInstallTree does.
bool LayInstallTreeIfMissing(const std::filesystem::path& templ, const Drive& drive,
                             const std::filesystem::path& installRoot, bool* modesRefused = nullptr);

// The one rule for the shipped files, at every start and after every restore: lays the template as
// LayInstallTreeIfMissing does when the install folder (logical, ending in "\\") is missing, then brings the
// shipped files up to date by the template's manifest (UpgradeShippedFiles), under the same lock. Returns
// what the upgrade did. Throws FileError as those do.
UpgradeReport UpdateInstallTree(const std::filesystem::path& templ, const Drive& drive,
                                std::string_view installFolder);

}  // namespace fkt::platform
