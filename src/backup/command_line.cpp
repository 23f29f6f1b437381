/*
 * Runs a backup or a restore straight from the command line. RunBackupCommand first looks whether
 * the arguments ask for either; if not, it returns nothing and the caller carries on. Otherwise it
 * parses them, opens the drive and passes control to Backup or Restore, whose result becomes the
 * exit code. Failures travel up as exceptions and end as one message on standard error. A
 * passphrase comes from a file or, when standard input is a terminal, from a prompt.
 */
#include "backup/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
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

// Exit codes: kUsageError when the command must be given differently, which includes a restore
// that lacks --yes, and kFailed when the work itself failed or was declined.
constexpr int kFailed = 1, kUsageError = 2;
constexpr std::size_t kPassphraseLimit = 4096;

// A message in the program's code page, on standard error in UTF-8.
void Say(const std::string& cp1250) {
    std::cerr << "fkt: " << platform::cp1250ToUtf8(cp1250) << '\n';
}

constexpr const char* kUsageText =
    "használat: fkt --backup FÁJL [--passphrase-file JELSZÓFÁJL]\n"
    "           fkt --restore FÁJL [--passphrase-file JELSZÓFÁJL] [--yes]\n";

// Returns the exit code, so a caller can report and leave in one statement. kUsageText is printed
// as it stands, without the conversion Say makes.
int Usage(const std::string& why) {
    Say(why);
    std::cerr << kUsageText;
    return kUsageError;
}

void Help() {
    std::cout
        << kUsageText
        << "\n"
           "  --backup FÁJL            biztonsági mentés a meghajtó FKT-mappájáról (c:\\kelmar\\fkt\\)\n"
           "  --restore FÁJL           a mentés visszaállítása; a mostani adatok egy keltezett mappába\n"
           "                           kerülnek (c:\\kelmar\\fkt-regi-…)\n"
           "  --passphrase-file JELSZÓFÁJL\n"
           "                           a mentés jelszava ebből a fájlból; nélküle terminálon a program\n"
           "                           kérdezi meg (mentéskor kétszer; üresen hagyva titkosítás nélkül)\n"
           "  --yes                    visszaállításkor nem kérdez, mielőtt félreteszi a mostani adatokat\n"
           "  -h, --help               ez a leírás\n"
           "\n"
           "Kötőjellel kezdődő fájlnév a -- után adható meg: fkt --backup -- -mentes.fktbak\n";
}

// The file names are kept as typed; an empty one means it was not given.
struct Arguments {
    bool restore = false;
    std::string file, passphraseFile;
    bool yes = false;
};

// The passphrase is the file's bytes without one line end at the end (LF or CR LF).
std::string ReadPassphrase(const platform::Drive& drive, const std::string& path) {
    const std::string shown = drive.shownPath(fs::absolute(path));
    // O_NONBLOCK keeps the open from hanging on a pipe nobody writes to; the file type test below
    // then refuses it. O_NOCTTY keeps a terminal device from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) throw platform::FileError::fromErrno(shown, errno);
    struct stat st {};
    // One byte more than the limit, so that a longer file shows itself. The line end counts too:
    // 4096 characters and an LF make 4097 bytes, which is refused.
    std::string bytes(kPassphraseLimit + 1, '\0');
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) n = ::read(fd, bytes.data(), bytes.size());
    // Saved here because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    // Tested before n, which is still -1 when nothing was read. As st starts zeroed, a failed
    // fstat ends here too.
    if (!S_ISREG(st.st_mode)) throw platform::FileError(shown, platform::FileError::Reason::NotARegularFile);
    if (n < 0) throw platform::FileError::fromErrno(shown, error);
    if (static_cast<std::size_t>(n) > kPassphraseLimit)
        throw platform::FileError(shown, platform::FileError::Reason::TooLarge);
    bytes.resize(static_cast<std::size_t>(n));
    // The order matters for CR LF: "abc\r\n" loses the LF, then the CR. A lone CR at the end goes
    // as well, while of two LFs only one does.
    if (bytes.ends_with('\n')) bytes.pop_back();
    if (bytes.ends_with('\r')) bytes.pop_back();
    // An empty passphrase would mean a plain backup, so a file that holds none is refused instead
    // of dropping the encryption unnoticed.
    if (bytes.empty()) throw BackupError(BackupError::Kind::Refused, hu("A jelszófájl üres: ") + shown);
    return bytes;
}

// A line typed on the terminal (standard input) with its echo off; nothing at the input's end.
std::optional<std::string> AskSecret(const std::string& prompt) {
    // The echo goes off before the prompt shows, and what was typed ahead stays.
    termios saved{};
    // Fails when standard input is not a terminal; the line is then read without touching any
    // settings.
    const bool quiet = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (quiet) {
        termios silent = saved;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // The Enter key's line break still shows, so the next message starts on a line of its own.
        silent.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    std::cerr << platform::cp1250ToUtf8(prompt) << std::flush;
    std::string line;
    const bool got = static_cast<bool>(std::getline(std::cin, line));
    // Put back before either return, otherwise the terminal would stay without echo after the
    // input's end.
    if (quiet) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    if (!got) return std::nullopt;
    if (line.ends_with('\r')) line.pop_back();
    return line;
}

// A backup's passphrase asked twice on the terminal until both agree; empty for a backup without one.
std::string AskNewPassphrase() {
    for (;;) {
        const std::optional<std::string> first =
            AskSecret(hu("A mentés jelszava (ha üresen hagyja, a mentés titkosítás nélkül készül): "));
        if (!first) throw BackupError(BackupError::Kind::Refused, hu("A mentés elmaradt: nincs jelszó."));
        if (first->empty()) return {};
        const std::optional<std::string> second = AskSecret(hu("A mentés jelszava még egyszer: "));
        // If the input ends at the second prompt, second holds nothing and differs from first. The
        // next round's first prompt then reads nothing either and the backup is refused.
        if (second == first) return *first;
        Say(hu("A két jelszó nem egyezik; írja be újra."));
    }
}

// Anything but the four listed answers counts as no, the input's end included.
bool AskOnTerminal(const std::string& question) {
    std::cerr << platform::cp1250ToUtf8(question) << " [i/n] " << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    return answer == "i" || answer == "I" || answer == "igen" || answer == "Igen";
}

int Backup(const platform::Drive& drive, const Arguments& args) {
    BackupOptions options;
    if (!args.passphraseFile.empty()) {
        options.passphrase = ReadPassphrase(drive, args.passphraseFile);
    } else if (::isatty(STDIN_FILENO) == 1) {
        const std::string typed = AskNewPassphrase();
        // Left unset for an empty answer, so that has_value() below tells whether the backup has a
        // passphrase. With neither a file nor a terminal it is unset too, and the backup is plain.
        if (!typed.empty()) options.passphrase = typed;
    }
    const fs::path target = fs::absolute(args.file);
    const BackupSummary summary = WriteBackup(drive, target, options);
    // Entries left out are reported but do not change the exit code.
    for (const std::string& skipped : summary.skipped)
        Say(hu("kihagyva (nem fájl és nem mappa): ") + skipped);
    Say(BackupDoneText(summary, drive.shownPath(target), options.passphrase.has_value()));
    return 0;
}

int Restore(const platform::Drive& drive, const Arguments& args) {
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    FinishInterruptedRestore(drive);
    // The drive's lock for the whole restore: a program running on the drive owns it, and the tree must not
    // change under it. An empty drive has no tree and no lock yet.
    std::optional<platform::DriveLock> owner;
    if (std::filesystem::is_directory(drive.hostPath(paths::InstallRoot))) {
        // owner lives outside this block, so the lock is held through Commit and the update of the
        // tree until the function returns.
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
    // Without a terminal nobody can answer the question further down, so this refuses before the
    // passphrase is read or the backup opened.
    if (holdsData && !args.yes && !terminal)
        return Usage(hu("A meghajtón már vannak adatok (") + paths::InstallRoot +
                     hu("); a --yes kapcsolóval félreteszi őket és visszaállítja a mentést."));
    std::optional<std::string> passphrase;
    if (!args.passphraseFile.empty()) passphrase = ReadPassphrase(drive, args.passphraseFile);
    std::optional<StagedRestore> staged;
    for (;;) {  // on a terminal, a passphrase asked for as long as it is wrong
        try {
            // When the constructor throws, staged stays empty; leaving the loop by break means
            // that it holds a restore ready to commit.
            staged.emplace(drive, fs::absolute(args.file), passphrase);
            break;
        } catch (const BackupError& e) {
            // A wrong passphrase from a file is not asked for again: the error ends the restore. A
            // typed one is asked for until it fits or the input ends, when the current error is
            // rethrown.
            const bool ask = e.kind() == BackupError::Kind::PassphraseNeeded ||
                             (e.kind() == BackupError::Kind::WrongPassphrase && args.passphraseFile.empty());
            if (!ask || !terminal) throw;
            if (e.kind() == BackupError::Kind::WrongPassphrase) Say(e.what());
            passphrase = AskSecret(hu("A mentés jelszava: "));
            if (!passphrase) throw;
        }
    }
    // Asked only after staging has succeeded, so a damaged backup fails before the user has to
    // decide. The earlier refusal ensures that a terminal is there whenever this question comes
    // up.
    if (holdsData && !args.yes &&
        !AskOnTerminal(hu("A mentés ép. A meghajtó mostani adatai (") + paths::InstallRoot +
                       hu(") egy keltezett mappába kerülnek, a helyükre a mentés tartalma. Folytatja?"))) {
        Say(hu("A visszaállítás elmaradt; a meghajtó nem változott."));
        return kFailed;
    }
    std::string former;
    bool unfinished = false;  // in place, with the rest left to the next start
    try {
        former = staged->Commit();
    } catch (const BackupError& e) {
        // Only Unfinished lets the work go on, as the restored tree is then in place; any other
        // kind goes up to RunBackupCommand.
        if (e.kind() != BackupError::Kind::Unfinished) throw;
        Say(e.what());
        unfinished = true;
    }
    try {  // what a later program ships and the backed-up tree lacks or has in an earlier version
        const std::string news = platform::UpgradeMessage(
            platform::UpdateInstallTree(platform::InstalledTemplate(), drive, paths::InstallRoot));
        if (!news.empty()) Say(news);
    } catch (const std::exception& e) {
        // The restore is already in place, so a failed update is only reported and leaves the exit
        // code alone.
        Say(e.what());
    }
    if (unfinished) return kFailed;
    Say(RestoreDoneText(staged->manifest(), former));
    return 0;
}

}  // namespace

std::optional<int> RunBackupCommand(int argc, char** argv) {
    bool ours = false;
    // Stops at "--", behind which "--backup" would be a file name, not a request.
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
        const std::string_view a = argv[i];
        ours = ours || a == "--backup" || a == "--restore";
    }
    if (!ours) return std::nullopt;

    // Every argument is taken as an option; the file is the one argument that is none, and a name beginning
    // with "-" is a file only after "--".
    CLI::App app("", "fkt");
    // Removes the parser's own help flag; -h is then an ordinary flag, answered below with the
    // text of Help.
    app.set_help_flag();
    bool backup = false, restore = false, help = false;
    Arguments args;
    app.add_flag("-h,--help", help);
    CLI::Option* backupFlag = app.add_flag("--backup", backup);
    CLI::Option* restoreFlag = app.add_flag("--restore", restore)->excludes(backupFlag);
    app.add_option("--passphrase-file", args.passphraseFile);
    app.add_flag("--yes", args.yes)->needs(restoreFlag);
    app.add_option("FILE", args.file);
    try {
        // The narrower exceptions are caught before ParseError, their base class, which would
        // otherwise take them all. Where help is already set, a stray or faulty argument gives way
        // to the help text.
        app.parse(argc, argv);
    } catch (const CLI::ExcludesError&) {
        return Usage(hu("Egyszerre egy mentés vagy visszaállítás adható meg."));
    } catch (const CLI::RequiresError&) {
        return Usage(hu("A --yes csak a visszaállításhoz tartozik."));
    } catch (const CLI::ExtrasError& e) {
        if (!help)
            return Usage(hu("Fölösleges vagy ismeretlen argumentum (") + platform::utf8ToCp1250(e.what()) +
                         ").");
    } catch (const CLI::ParseError& e) {
        if (!help) return Usage(hu("Hibás argumentum (") + platform::utf8ToCp1250(e.what()) + ").");
    }
    if (help) {
        Help();
        return 0;
    }
    if (args.file.empty()) return Usage(hu("Hiányzik a mentés fájljának neve."));
    args.restore = restore;

    // The drive is opened inside the try too, so a failure there also ends as a message and
    // kFailed.
    try {
        const platform::Drive drive(platform::Drive::defaultRoot());
        return args.restore ? Restore(drive, args) : Backup(drive, args);
    } catch (const std::exception& e) {
        Say(e.what());
        return kFailed;
    }
}

}  // namespace fkt::backup
