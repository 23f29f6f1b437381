/*
 * Fills a drive with varied content and turns folder trees into maps of text, so that two trees
 * can be compared with a plain equality. TreeSnapshot gives each path a value made of the octal
 * mode, a space, the kind and the content or link target. BackedUpPart and RestoredPart never
 * touch the disk: they take such a map and work out what a backup keeps and what a restore gives
 * back. Both read the value's text, so a change of its format must be made in all three.
 */
#include "backup/backup_drive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "backup/tree.h"
#include "cli/random_exams.h"
#include "model/paths.h"
#include "platform/text_file.h"
#include "shell/password.h"

namespace fs = std::filesystem;

namespace fkt::test {
namespace {

// The mode is set after the bytes are written: a file of mode 0444 could not be opened for writing
// otherwise, and chmod, unlike creation, is not subject to the umask.
void Write(const fs::path& p, const std::string& bytes, mode_t mode = 0600) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    ::chmod(p.c_str(), mode);
}

}  // namespace

void FillDrive(const TempDrive& drive, int count, unsigned seed) {
    // Must come first, since the password step below reads the store back and changes its lines.
    drive.installShippedTree();
    RandomExams random(seed);
    for (int i = 1; i <= count; ++i)
        platform::writeFile(drive, paths::ArchiveFolder + "\\T" + std::to_string(i) + ".fkt",
                            RandomExams::File(random.Marks(), random.AnySex(), "Alany " + std::to_string(i)));
    platform::writeLines(drive, paths::PasswordStore,
                         WithPasswordRecord(platform::readLines(drive, paths::PasswordStore),
                                            ProgramPassword::Hash(kChangedPassword).Record()));
    // File contents are in the single-byte code page 1250, where E1 is "á", while the host file
    // names further down are UTF-8. The "c" is written as \x63 because a plain one would be read
    // as part of the hex escape before it.
    platform::writeLines(drive, paths::ExaminerList, {"Dr. Kov\xE1\x63s \xC1gnes", "Nagy P\xE9ter"});
    platform::writeLines(drive, paths::SchoolingList, {"\xE1ltal\xE1nos iskola", "egyetem"});
    platform::writeLines(drive, paths::InstallRoot + "felvetel.cfg", {"valasz 10 20 300 200"});
    platform::writeLines(drive, paths::InstallRoot + "jeloles.cfg", {"Jeloles 5 6 400 300"});
    platform::writeLines(drive, paths::NotepadFile, {"jegyzet", "m\xE1sodik sor"});
    platform::writeLines(drive, paths::InstructionFile, {"\xE1tszerkesztett instrukci\xF3"});
    platform::appendLine(drive, paths::ExcelFolder + "\\csoport.txt", "Alany 1;50;51;");
    platform::writeLines(drive, paths::ProtocolFile, {"jegyz\xF5k\xF6nyv"});

    const fs::path tree = TreeOf(drive);
    Write(tree / "doc" / "megosztott.txt", "olvashatja a csoport", 0640);
    Write(tree / "doc" / "mindenkie.txt", "irhatja barki", 0666);
    Write(tree / "doc" / "csak olvashato.txt", "ne irja at", 0444);
    // Holds nothing, so it survives a backup only if folders are recorded themselves.
    fs::create_directories(tree / "sajat" / "ures");
    ::chmod((tree / "sajat").c_str(), 0750);
    Write(tree / "sajat" / "sz\xC3\xB3k\xC3\xB6z \xC3\xA9s %25 sz\xC3\xA1zal\xC3\xA9k.txt", "x");
    // The name has 60 + 2 + 60 + 4 = 126 bytes, more than the 100 of a tar header's name field.
    Write(tree / "sajat" / (std::string(60, 'h') + "\xC3\xA1" + std::string(60, 'z') + ".txt"), "hosszu nev");

    Write(tree / "index" / "archivum.sqlite", "cache");
    Write(tree / "aktualis.uj" / "1.val", "staging");
    Write(tree / "excel" / ".csoport.txt.Ab3xY9", "a save cut short");
    fs::create_symlink("/etc/passwd", tree / "doc" / "link");
}

std::map<std::string, std::string> TreeSnapshot(const fs::path& folder) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    // Looks at the folder without following a link; a missing one gives an empty map and no error.
    if (!fs::exists(fs::symlink_status(folder, ec))) return out;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        struct stat st {};
        ::lstat(it->path().c_str(), &st);
        std::ostringstream d;
        d << std::oct << (st.st_mode & 07777) << ' ';
        if (S_ISLNK(st.st_mode)) {
            d << "link " << fs::read_symlink(it->path()).string();
        } else if (S_ISDIR(st.st_mode)) {
            d << "folder";
        } else {
            std::ifstream in(it->path(), std::ios::binary);
            // An empty file inserts nothing and sets the fail bit of d, which does no harm because
            // nothing is written after it.
            d << "file " << in.rdbuf();
        }
        out[fs::relative(it->path(), folder).string()] = d.str();
    }
    return out;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::map<std::string, std::string> BackedUpPart(std::map<std::string, std::string> snapshot) {
    std::erase_if(snapshot, [](const auto& entry) {
        const std::string& path = entry.first;
        // Tests each leading part of the path: for "index/archivum.sqlite" first "index", then the
        // whole.
        for (std::size_t at = 0;; ++at) {  // left out itself, or below a folder that is
            const std::size_t slash = path.find('/', at);
            if (backup::IsLeftOut(path.substr(0, slash))) return true;
            if (slash == std::string::npos) break;
            at = slash;
        }
        return entry.second.find(" link ") != std::string::npos;
    });
    return snapshot;
}

std::map<std::string, std::string> RestoredPart(std::map<std::string, std::string> snapshot) {
    snapshot = BackedUpPart(std::move(snapshot));
    for (auto& [path, what] : snapshot) {
        const std::size_t space = what.find(' ');
        const unsigned mode = static_cast<unsigned>(std::stoul(what.substr(0, space), nullptr, 8));
        const bool folder = what.compare(space + 1, 6, "folder") == 0;
        std::ostringstream clamped;
        // Owner read is always given and owner write kept: 0640 has 0200 set and becomes 0600,
        // 0444 becomes 0400. Printed in octal without a leading zero, as TreeSnapshot does, or the
        // maps would not match.
        clamped << std::oct << (folder ? 0700 : 0400 | (mode & 0200));
        what = clamped.str() + what.substr(space);
    }
    return snapshot;
}

}  // namespace fkt::test
