#include "shell/backup_commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include "backup/backup_error.h"
#include "backup/backup_reader.h"
#include "backup/backup_writer.h"
#include "backup/restore.h"
#include "marking/valaszok.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/drive.h"
#include "platform/file_error.h"
#include "platform/install_tree.h"
#include "platform/text_file.h"
#include "shell/mentes_jelszo.h"
#include "shell/regi_mappak.h"
#include "shell/window_set.h"
#include "ui/progress.h"

namespace fkt {
namespace {

const std::string kFilter = hu("FKT biztonsági mentés|*.fktbak");

// Backups are proposed in the user's home folder: beside the drive, not in it.
std::string HomeFolder(const platform::Drive& drive) {
    const char* home = std::getenv("HOME");
    return home && *home ? drive.logicalPath(home) : std::string("z:\\");
}

// The passphrase from the dialog: empty for none; nothing when the user cancelled. refusal: why the last one
// was not taken, shown in the dialog.
std::optional<std::string> AskPassphrase(WindowSet& ws, TMentesJelszo::Purpose purpose,
                                         const std::string& refusal = {}) {
    TMentesJelszo dialog(ws, purpose, refusal);
    ws.platform.runModal(dialog);
    return dialog.accepted() ? dialog.passphrase() : std::nullopt;
}

// The first bytes of a file, to tell a sealed backup from a plain one before asking for a passphrase.
std::string FirstBytes(const platform::Drive& drive, const std::string& logical) {
    const int fd = ::open(drive.hostPath(logical).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) throw platform::FileError::fromErrno(logical, errno);
    std::string first(backup::kSealedMagic.size(), '\0');
    const ssize_t n = ::read(fd, first.data(), first.size());
    ::close(fd);
    first.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return first;
}

// Offers to remove the trees earlier restores set aside (not keep, the one just set aside) that are older
// than an age the user chooses, asking once more before they go.
void OfferToRemoveFormerTrees(WindowSet& ws, const std::string& keep) {
    std::vector<backup::FormerTree> trees = backup::FormerTrees(ws.drive);
    std::erase_if(trees, [&](const backup::FormerTree& t) { return t.logical == keep; });
    if (trees.empty()) return;
    TRegiMappak dialog(ws, trees.size(), trees.front().logical);
    ws.platform.runModal(dialog);
    if (!dialog.months()) return;
    std::time_t now = std::time(nullptr);
    std::tm limit{};
    ::localtime_r(&now, &limit);
    limit.tm_mon -= *dialog.months();
    limit.tm_isdst = -1;
    const std::time_t before = std::mktime(&limit);
    std::erase_if(trees, [&](const backup::FormerTree& t) { return t.setAside >= before; });
    const std::string age = std::to_string(*dialog.months()) + hu(" hónapnál");
    if (trees.empty()) {
        ws.platform.message(hu("Nincs ") + age + hu(" régebbi félretett mappa."));
        return;
    }
    std::string list;
    for (const backup::FormerTree& t : trees) list += "\n" + t.logical;
    if (!ws.platform.question(hu("Végleg törli ezt a(z) ") + std::to_string(trees.size()) +
                              hu(" félretett mappát, amely ") + age + hu(" régebbi?") + list))
        return;
    backup::RemoveFormerTrees(ws.drive, trees);
}

std::string Count(std::size_t files, std::size_t folders) {
    return std::to_string(files) + hu(" fájl, ") + std::to_string(folders) + hu(" mappa");
}

}  // namespace

void BackupCommand(WindowSet& ws) {
    char date[16];
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
    const std::optional<std::string> path =
        ws.platform.saveFileDialog({hu("Biztonsági mentés"), kFilter, "fktbak",
                                    std::string("fkt-mentes-") + date, HomeFolder(ws.drive)});
    if (!path) return;
    if (platform::fileExists(ws.drive, *path) &&
        !ws.platform.question(hu("A(z) ") + platform::ShownPath(*path) + hu(" fájl már létezik. Felülírja?")))
        return;
    const std::optional<std::string> passphrase = AskPassphrase(ws, TMentesJelszo::Purpose::Backup);
    if (!passphrase) return;
    ws.valasz->SavePendingEdit();  // the answer being typed goes into the backup too

    backup::BackupOptions options;
    if (!passphrase->empty()) options.passphrase = *passphrase;
    backup::BackupSummary summary;
    const auto target = ws.drive.hostPath(*path);
    ui::RunWithProgress(ws.owner(), hu("A biztonsági mentés készül, majd ellenőrződik…"),
                        [&](const ui::ProgressSink& progress) {
                            // The backup is read back while it is written: the writing's count fills
                            // the whole bar, and the check's end leaves it full.
                            options.progress = [&](backup::Stage, std::uint64_t done, std::uint64_t total) {
                                progress(done, total);
                            };
                            summary = backup::WriteBackup(ws.drive, target, options);
                        });
    std::string text =
        backup::BackupDoneText(summary, platform::ShownPath(*path), options.passphrase.has_value());
    if (!summary.skipped.empty()) {
        text += hu("\n\nKimaradt, mert nem fájl és nem mappa (link vagy eszköz):");
        for (const std::string& skipped : summary.skipped) text += "\n" + skipped;
    }
    ws.platform.message(text);
}

void RestoreCommand(WindowSet& ws) {
    const std::optional<std::string> path = ws.platform.openFileDialog(
        {hu("Visszaállítás biztonsági mentésből"), kFilter, "fktbak", "", HomeFolder(ws.drive)});
    if (!path) return;
    const bool sealed = backup::FormOf(FirstBytes(ws.drive, *path), true) == backup::BackupForm::Sealed;
    ws.valasz->SavePendingEdit();  // the answer being typed stays with the data moved aside

    // This program owns the drive: no other writes it while the backup is read and put in place. A wrong
    // passphrase is asked for again, as the program's own password is.
    std::unique_ptr<backup::StagedRestore> staged;
    std::string refusal;
    while (!staged) {
        std::optional<std::string> passphrase;
        if (sealed) {
            passphrase = AskPassphrase(ws, TMentesJelszo::Purpose::Restore, refusal);
            if (!passphrase) return;
        }
        try {
            ui::RunWithProgress(ws.owner(), hu("A biztonsági mentés ellenőrzése…"),
                                [&](const ui::ProgressSink& progress) {
                                    staged = std::make_unique<backup::StagedRestore>(
                                        ws.drive, ws.drive.hostPath(*path), passphrase,
                                        [&](backup::Stage, std::uint64_t done, std::uint64_t total) {
                                            progress(done, total);
                                        });
                                });
        } catch (const backup::BackupError& e) {
            if (e.kind() != backup::BackupError::Kind::WrongPassphrase) throw;
            refusal = hu("A jelszó hibás; írja be újra.");
        }
    }
    std::size_t files = 0, folders = 0;
    for (const backup::ManifestEntry& e : staged->manifest().entries) ++(e.folder ? folders : files);
    if (!ws.platform.question(
            hu("A biztonsági mentés ép (") + Count(files, folders) +
            hu(").\n\nA visszaállítás a mostani adatokat (") + paths::InstallRoot +
            hu(") egy keltezett mappába teszi félre (c:\\kelmar\\fkt-regi-…), és a helyükre a mentés "
               "tartalmát "
               "teszi. Utána az FKT újraindul; a mentéskor érvényes programjelszóval léphet be.\n\n"
               "Visszaállítja?")))
        return;
    // Once the restored tree is in place, this program's data and its lock belong to the tree moved aside:
    // it starts again whatever failed after that.
    std::string text;
    std::optional<std::string> former;  // none when the restore's last steps failed
    try {
        former = staged->Commit();
        text = backup::RestoreDoneText(staged->manifest(), *former);
    } catch (const std::exception& e) {
        if (!staged->committed()) throw;
        text = e.what();
    }
    try {  // what this program ships and an older tree lacks or has in an earlier version
        const std::string news = platform::UpgradeMessage(
            platform::UpdateInstallTree(platform::InstalledTemplate(), ws.drive, paths::InstallRoot));
        if (!news.empty()) text += "\n\n" + news;
    } catch (const std::exception& e) {
        text += "\n\n" + std::string(e.what());
    }
    ws.platform.message(text + hu("\n\nAz FKT most újraindul."));
    if (former) {
        try {
            OfferToRemoveFormerTrees(ws, *former);
        } catch (const std::exception& e) {
            ws.platform.message(e.what());
        }
    }
    staged->PassLockOnToRestart();
    ws.platform.restartProgram();
}

}  // namespace fkt
