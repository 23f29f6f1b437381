#include "backup/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "backup/backup_error.h"
#include "backup/backup_writer.h"
#include "backup/restore.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/drive.h"
#include "platform/drive_lock.h"
#include "platform/file_error.h"
#include "platform/install_tree.h"

namespace fs = std::filesystem;

namespace fkt::backup {
namespace {

constexpr int kFailed = 1, kUsage = 2;
constexpr std::size_t kPassphraseLimit = 4096;

// A message in the program's code page, on standard error in UTF-8.
void Say(const std::string& cp1250) {
    std::cerr << "fkt: " << platform::cp1250ToUtf8(cp1250) << '\n';
}

int Usage(const std::string& why) {
    Say(why);
    std::cerr << "használat: fkt --backup FÁJL [--passphrase-file JELSZÓFÁJL]\n"
                 "           fkt --restore FÁJL [--passphrase-file JELSZÓFÁJL] [--yes]\n";
    return kUsage;
}

struct Arguments {
    bool restore = false;
    std::string file, passphraseFile;
    bool yes = false;
};

// The passphrase is the file's bytes without one line end at the end (LF or CR LF).
std::string ReadPassphrase(const platform::Drive& drive, const std::string& path) {
    const std::string shown = drive.shownPath(fs::absolute(path));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) throw platform::FileError::fromErrno(shown, errno);
    struct stat st {};
    std::string bytes(kPassphraseLimit + 1, '\0');
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) n = ::read(fd, bytes.data(), bytes.size());
    const int error = errno;
    ::close(fd);
    if (!S_ISREG(st.st_mode)) throw platform::FileError(shown, platform::FileError::Reason::NotARegularFile);
    if (n < 0) throw platform::FileError::fromErrno(shown, error);
    if (static_cast<std::size_t>(n) > kPassphraseLimit)
        throw platform::FileError(shown, platform::FileError::Reason::TooLarge);
    bytes.resize(static_cast<std::size_t>(n));
    if (bytes.ends_with('\n')) bytes.pop_back();
    if (bytes.ends_with('\r')) bytes.pop_back();
    if (bytes.empty()) throw BackupError(BackupError::Kind::Refused, hu("A jelszófájl üres: ") + shown);
    return bytes;
}

bool AskOnTerminal(const std::string& question) {
    std::cerr << platform::cp1250ToUtf8(question) << " [i/n] " << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    return answer == "i" || answer == "I" || answer == "igen" || answer == "Igen";
}

int Backup(const platform::Drive& drive, const Arguments& args) {
    BackupOptions options;
    if (!args.passphraseFile.empty()) options.passphrase = ReadPassphrase(drive, args.passphraseFile);
    const fs::path target = fs::absolute(args.file);
    const BackupSummary summary = WriteBackup(drive, target, options);
    for (const std::string& skipped : summary.skipped)
        Say(hu("kihagyva (nem fájl és nem mappa): ") + skipped);
    Say(hu("A biztonsági mentés elkészült és ellenőrizve: ") + drive.shownPath(target) + " (" +
        std::to_string(summary.files) + hu(" fájl, ") + std::to_string(summary.folders) + hu(" mappa") +
        (options.passphrase ? hu(", jelszóval védve") : std::string()) + ").");
    return 0;
}

int Restore(const platform::Drive& drive, const Arguments& args) {
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    FinishInterruptedRestore(drive);
    // The drive's lock for the whole restore: a program running on the drive owns it, and the tree must not
    // change under it. An empty drive has no tree and no lock yet.
    std::optional<platform::DriveLock> owner;
    if (std::filesystem::is_directory(drive.hostPath(paths::InstallRoot))) {
        owner = platform::DriveLock::tryAcquire(drive);
        // Also a program on another computer, or through another mount, whose note the lock file holds.
        if (!owner || JudgeNote(owner->foundNote(), owner->foundAge(), platform::NoteOfThisProcess(),
                                platform::ProcessRuns) != platform::NoteVerdict::Free) {
            Say(hu("Az FKT fut ezen a meghajtón (") + paths::InstallRoot +
                hu("): a visszaállítás előtt lépjen ki belőle, vagy állítsa vissza a program File menüjéből "
                   "(Visszaállítás…). "
                   "A meghajtó nem változott."));
            return kFailed;
        }
    }
    const bool holdsData = TreeHoldsData(drive);
    if (holdsData && !args.yes && !terminal)
        return Usage(hu("A meghajtón már vannak adatok (") + paths::InstallRoot +
                     hu("); a --yes kapcsolóval félreteszi őket és visszaállítja a mentést."));
    std::optional<std::string> passphrase;
    if (!args.passphraseFile.empty()) passphrase = ReadPassphrase(drive, args.passphraseFile);
    StagedRestore staged(drive, fs::absolute(args.file), passphrase);
    if (holdsData && !args.yes &&
        !AskOnTerminal(hu("A mentés ép. A meghajtó mostani adatai (") + paths::InstallRoot +
                       hu(") egy keltezett mappába kerülnek, a helyükre a mentés tartalma. Folytatja?"))) {
        Say(hu("A visszaállítás elmaradt; a meghajtó nem változott."));
        return kFailed;
    }
    const std::string former = staged.Commit();
    try {  // what a later program ships and the backed-up tree lacks or has in an earlier version
        const std::string news = platform::UpgradeMessage(
            platform::UpdateInstallTree(platform::InstalledTemplate(), drive, paths::InstallRoot));
        if (!news.empty()) Say(news);
    } catch (const std::exception& e) {
        Say(e.what());
    }
    std::size_t files = 0;
    for (const ManifestEntry& e : staged.manifest().entries) files += e.folder ? 0 : 1;
    Say(hu("A visszaállítás kész: ") + std::to_string(files) + hu(" fájl a(z) ") + paths::InstallRoot +
        hu(" mappában.") + (former.empty() ? std::string() : hu(" A korábbi adatok: ") + former));
    return 0;
}

}  // namespace

std::optional<int> RunBackupCommand(int argc, char** argv) {
    std::vector<std::string_view> rest(argv + 1, argv + argc);
    bool ours = false;
    for (const std::string_view a : rest) ours = ours || a == "--backup" || a == "--restore";
    if (!ours) return std::nullopt;

    Arguments args;
    bool backup = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string_view a = rest[i];
        const bool takesValue = a == "--backup" || a == "--restore" || a == "--passphrase-file";
        if (takesValue && i + 1 == rest.size())
            return Usage(hu("A(z) ") + std::string(a) + hu(" után hiányzik a fájl neve."));
        if (a == "--backup" || a == "--restore") {
            if (!args.file.empty()) return Usage(hu("Egyszerre egy mentés vagy visszaállítás adható meg."));
            (a == "--backup" ? backup : args.restore) = true;
            args.file = rest[++i];
        } else if (a == "--passphrase-file") {
            args.passphraseFile = rest[++i];
        } else if (a == "--yes") {
            args.yes = true;
        } else {
            return Usage(hu("Ismeretlen argumentum: ") + platform::utf8ToCp1250(a));
        }
    }
    if (backup && args.yes) return Usage(hu("A --yes csak a visszaállításhoz tartozik."));
    if (args.file.empty()) return Usage(hu("Hiányzik a mentés fájljának neve."));

    try {
        const platform::Drive drive(platform::Drive::defaultRoot());
        return args.restore ? Restore(drive, args) : Backup(drive, args);
    } catch (const std::exception& e) {
        Say(e.what());
        return kFailed;
    }
}

}  // namespace fkt::backup
