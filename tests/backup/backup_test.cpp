// Backup and restore through the core: what a backup holds, that a restore gives it back byte for byte, and
// that a damaged, cut or wrongly opened backup changes nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "backup/backup_drive.h"
#include "backup/backup_error.h"
#include "backup/backup_reader.h"
#include "backup/backup_writer.h"
#include "backup/restore.h"
#include "backup/tree.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/drive_lock.h"
#include "shell/password.h"

namespace fs = std::filesystem;

namespace fkt::backup {
namespace {

using Kind = BackupError::Kind;

using test::Slurp;

// Makes backups of a filled drive with WriteBackup, puts them back through StagedRestore, and
// compares snapshots of the trees, maps from a path to a text, to see what changed. Refusals come
// as a BackupError, whose kind the tests check. The source drive and its snapshot are made once
// for the suite and shared, so a test that has to alter files fills a drive of its own. Spit puts
// down the broken or earlier files the tests need; its stream is a temporary, so the file is
// flushed and closed when the statement ends.
void Spit(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Uses the cheap key cost because the damage test derives a key for very many restores of a sealed
// backup.
BackupOptions Sealed(std::string passphrase) {
    BackupOptions o;
    o.passphrase = std::move(passphrase);
    o.cost = kCheapKeyCost;
    return o;
}

// The kind of the error a restore of file throws, the drive then compared with before.
std::optional<Kind> RestoreFails(const test::TempDrive& drive, const fs::path& file,
                                 const std::optional<std::string>& passphrase) {
    // Making the staged restore and committing it both stand in the try, so a refusal at either
    // step counts. An exception other than BackupError goes through and fails the test.
    try {
        StagedRestore staged(drive, file, passphrase);
        staged.Commit();
    } catch (const BackupError& e) {
        return e.kind();
    }
    // Reached only when the restore went through, so the drive now holds the backup's tree.
    return std::nullopt;
}

// gtest makes a new fixture object for each test: out_ starts fresh every time, while source_ and
// before_ live as long as the suite and must be left as they are.
class Backup : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        source_ = new test::TempDrive(false);
        test::FillDrive(*source_, 200);
        // Taken right after the filling, so that a later comparison shows whatever a backup did to
        // its source.
        before_ = new std::map<std::string, std::string>(test::TreeSnapshot(test::TreeOf(*source_)));
    }
    static void TearDownTestSuite() {
        delete source_;
        delete before_;
    }
    static test::TempDrive* source_;
    static std::map<std::string, std::string>* before_;
    test::TempDrive out_{false};
};
test::TempDrive* Backup::source_ = nullptr;
std::map<std::string, std::string>* Backup::before_ = nullptr;

TEST_F(Backup, ARestoreOnAnEmptyDriveGivesTheTreeBackByteForByteModesIncluded) {
    struct Case {
        const char* name;
        BackupOptions options;
        std::optional<std::string> passphrase;
    };
    for (const Case& c : {Case{"plain", {}, std::nullopt},
                          Case{"sealed", Sealed("j\xC3\xB3 jelsz\xC3\xB3"), "j\xC3\xB3 jelsz\xC3\xB3"}}) {
        SCOPED_TRACE(c.name);
        const fs::path file = out_.root() / "mentes.fktbak";
        const BackupSummary summary = WriteBackup(*source_, file, c.options);
        // The link is the one thing in the filled tree that a backup leaves out, and it is named
        // by its path on the drive, not on the host.
        EXPECT_EQ(summary.skipped, std::vector<std::string>{"c:\\kelmar\\fkt\\doc\\link"});
        const auto backedUp = test::BackedUpPart(*before_);
        EXPECT_EQ(summary.files,
                  std::size_t(std::count_if(backedUp.begin(), backedUp.end(), [](const auto& e) {
                      // Folders are entries of the snapshot too; only the text of a file's entry
                      // has this word in it, and the summary counts files alone.
                      return e.second.find(" file ") != std::string::npos;
                  })));
        EXPECT_EQ(test::TreeSnapshot(test::TreeOf(*source_)), *before_) << "a backup changes nothing";
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // Compares two truths, so it also fails when a plain backup begins with the sealed mark.
        EXPECT_EQ(Slurp(file).substr(0, 8) == "FKTCRYPT", c.passphrase.has_value());

        test::TempDrive restored(false);  // a new machine: not even the drive's folder exists
        const fs::path root = restored.root() / "uj";
        const platform::Drive drive(root);
        StagedRestore staged(drive, file, c.passphrase);
        EXPECT_EQ(staged.Commit(), "") << "there was no tree to move aside";
        auto tree = test::TreeSnapshot(root / "kelmar" / "fkt");
        // erase gives the number of entries removed: this checks that the lock file is there and
        // takes it out before the comparison, as the backup has none.
        EXPECT_TRUE(tree.erase("fkt.zar")) << "the lock file made for the restored tree";
        EXPECT_EQ(tree, test::RestoredPart(*before_));
        // The two more are the fkt folder itself and the lock file erased above; a staging folder
        // left behind would make it three or more.
        EXPECT_EQ(test::TreeSnapshot(root / "kelmar").size(), tree.size() + 2) << "nothing beside the tree";
        EXPECT_TRUE(ReadProgramPassword(drive).Matches(test::kChangedPassword));
        fs::remove(file);
    }
}

TEST_F(Backup, ARestoreOverDataMovesTheDataAsideIntoADatedFolder) {
    const fs::path file = out_.root() / "m.fktbak";
    WriteBackup(*source_, file);
    test::TempDrive target;
    target.put(paths::NotepadFile, "mostani munka");
    target.put(paths::ArchiveFolder + "\\UJ.fkt", "friss vizsgalat");
    const auto current = test::TreeSnapshot(test::TreeOf(target));
    // Without data in the target there would be nothing to move aside, and the rest of the test
    // would show nothing.
    ASSERT_TRUE(TreeHoldsData(target));

    std::string former;
    {
        // The block ends the restore's life before the lock is tried again below; former outlives
        // it because the set-aside tree is looked into afterwards.
        StagedRestore staged(target, file, std::nullopt);
        former = staged.Commit();
        EXPECT_FALSE(platform::DriveLock::tryAcquire(target))
            << "the restore owns the restored tree until it ends";
    }
    EXPECT_TRUE(platform::DriveLock::tryAcquire(target));
    // The first set-aside tree gets number 0001; after it comes the date, of which only the
    // century is compared.
    EXPECT_TRUE(former.starts_with("c:\\kelmar\\fkt-regi-0001-20")) << former;
    EXPECT_EQ(test::TreeSnapshot(target.drive().hostPath(former)), current);
    auto restored = test::TreeSnapshot(test::TreeOf(target));
    EXPECT_TRUE(restored.erase("fkt.zar")) << "the lock file made for the restored tree";
    EXPECT_EQ(restored, test::RestoredPart(*before_));

    // Each set-aside tree's number is one more than any there, whatever the clock said then or says now (a
    // name of an earlier version has none).
    fs::create_directory(target.root() / "kelmar" / "fkt-regi-0041-2099-12-31-235959");
    fs::create_directory(target.root() / "kelmar" / "fkt-regi-2100-01-01-000000");
    StagedRestore again(target, file, std::nullopt);
    const std::string second = again.Commit();
    // The numbers there are 0001 from the first restore and 0041 from the folder made above, so
    // the next is 41 + 1 = 0042; the folder of the year 2100 adds nothing.
    EXPECT_TRUE(second.starts_with("c:\\kelmar\\fkt-regi-0042-20")) << second;
}

// Every byte of a small backup flipped in turn, the file cut at every length, the passphrase wrong or
// missing: each refused, and the drive exactly as it was.
TEST_F(Backup, ADamagedCutOrWronglyOpenedBackupIsRefusedAndTheDriveIsUntouched) {
    test::TempDrive small(false);
    small.put(paths::NotepadFile, "jegyzet");
    small.put(paths::ArchiveFolder + "\\A.fkt", std::string(3000, 'a'));
    test::TempDrive target;
    target.put(paths::NotepadFile, "marad");
    // Taken of the drive and not of the tree alone, so that something left beside the tree by a
    // refused restore is noticed too.
    const auto untouched = test::DriveSnapshot(target);

    for (const bool sealed : {false, true}) {
        SCOPED_TRACE(sealed ? "sealed" : "plain");
        const fs::path file = out_.root() / "kicsi.fktbak";
        WriteBackup(small, file, sealed ? Sealed("titok") : BackupOptions{});
        const std::optional<std::string> passphrase =
            sealed ? std::optional<std::string>("titok") : std::nullopt;
        const std::string good = Slurp(file);
        const fs::path bad = out_.root() / "rossz.fktbak";
        // Sealed, every byte costs a key derivation: the header's bytes all, the rest a sample.
        for (std::size_t at = 0; at < good.size(); at += sealed && at >= kSealedHeaderSize ? 37 : 1) {
            std::string flipped = good;
            // The bit flipped moves with the position: byte 0 has bit 0 changed, byte 10 has bit 2
            // (10 % 8), a mask of 4. As 37 is odd, the sampled bytes still go through all eight
            // bits.
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
            Spit(bad, flipped);
            // Stops at the first damage let through, since the target would then no longer be the
            // drive the later steps start from.
            ASSERT_TRUE(RestoreFails(target, bad, passphrase)) << "byte " << at;
        }
        // Begins with an empty file and stays below the full length, which would be the good
        // backup.
        for (std::size_t length = 0; length < good.size(); length += sealed ? 29 : 1) {
            Spit(bad, good.substr(0, length));
            const std::optional<Kind> kind = RestoreFails(target, bad, passphrase);
            ASSERT_TRUE(kind) << "cut at " << length;
            // For a plain backup cut to under eight bytes, and for a sealed one at any length,
            // being refused is enough; the kind is not looked at.
            if (length >= 8 && !sealed) {
                EXPECT_EQ(*kind, Kind::Truncated) << "cut at " << length;
            }
        }
        Spit(bad, good + "x");
        const std::optional<Kind> trailing = RestoreFails(target, bad, passphrase);
        EXPECT_EQ(trailing, sealed ? Kind::Truncated : Kind::Damaged)
            << "sealed, the last message does not authenticate";
        if (sealed) {
            // Differs from the right passphrase in the case of one letter only.
            EXPECT_EQ(RestoreFails(target, file, "Titok"), Kind::WrongPassphrase);
            EXPECT_EQ(RestoreFails(target, file, std::nullopt), Kind::PassphraseNeeded);
        }
        // One comparison after all the refusals is enough: a change made by any of them would
        // still show here.
        EXPECT_EQ(test::DriveSnapshot(target), untouched);
    }
    // Begins with the same three letters as a sealed backup, so a likeness at the start must not
    // be enough.
    Spit(out_.root() / "x.fktbak", "FKT? nem mentes");
    EXPECT_EQ(RestoreFails(target, out_.root() / "x.fktbak", std::nullopt), Kind::NotABackup);
    EXPECT_EQ(test::DriveSnapshot(target), untouched);
}

TEST_F(Backup, ThePreviousBackupStaysWhenANewOneFailsAndNoBackupGoesIntoTheTree) {
    const fs::path file = out_.root() / "m.fktbak";
    Spit(file, "elozo mentes");
    test::TempDrive empty(false);
    // The target already exists here, so the failure must come before anything replaces it.
    EXPECT_THROW(WriteBackup(empty, file), BackupError);  // no tree to back up
    EXPECT_EQ(Slurp(file), "elozo mentes");
    try {
        WriteBackup(*source_, test::TreeOf(*source_) / "excel" / "m.fktbak");
        // FAIL records the failure and returns from the test; it is not thrown, so the catch below
        // does not take it for a refusal.
        FAIL() << "a backup inside the tree";
    } catch (const BackupError& e) {
        EXPECT_EQ(e.kind(), Kind::Refused);
    }
    EXPECT_EQ(test::TreeSnapshot(test::TreeOf(*source_)), *before_);
    // The one entry is m.fktbak itself.
    EXPECT_EQ(test::TreeSnapshot(out_.root()).size(), 1u) << "no temporary file left beside the target";
}

TEST_F(Backup, AWrittenBackupChecksOnlyAgainstTheManifestItWasWrittenFrom) {
    const fs::path file = out_.root() / "m.fktbak";
    WriteBackup(*source_, file);
    // Opens the backup anew for each call, so every check reads from the beginning, and closes the
    // descriptor on both ways out. An empty result means that the check passed.
    const auto check = [&](const Manifest& written) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        FdSource source(fd, "m.fktbak");
        try {
            CheckWrittenBackup(source, std::nullopt, written);
        } catch (const BackupError& e) {
            ::close(fd);
            return std::optional<Kind>(e.kind());
        }
        ::close(fd);
        return std::optional<Kind>();
    };
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    FdSource source(fd, "m.fktbak");
    const Manifest written = ReadBackup(source, std::nullopt, -1);
    ::close(fd);
    // Also makes sure that the first and last entries, which the cases change, exist.
    ASSERT_GT(written.entries.size(), 400u);
    EXPECT_EQ(check(written), std::nullopt);
    const std::size_t last = written.entries.size() - 1;
    struct Case {
        const char* change;
        std::function<void(Manifest&)> make;
    } cases[] = {
        {"a file's checksum", [&](Manifest& m) { m.entries[last].sha256[5] ^= 1; }},
        {"a file's size", [&](Manifest& m) { ++m.entries[last].size; }},
        {"a mode", [](Manifest& m) { m.entries[0].mode ^= 0100; }},
        {"an entry less", [](Manifest& m) { m.entries.pop_back(); }},
        {"an entry more",
         [](Manifest& m) {
             // Added at the end, so every entry before it still agrees and only the extra one can
             // give it away.
             m.entries.push_back({false, 0600, 0, {}, "fkt/~uj"});
         }},
        {"the program", [](Manifest& m) { m.program = "FKT 1.1"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A fresh copy for each case: the changes must not add up, or one that goes unnoticed
        // would hide behind an earlier one.
        Manifest other = written;
        c.make(other);
        EXPECT_EQ(check(other), Kind::Damaged);
    }
}

TEST_F(Backup, NamesNoRestoreTakesAreLeftOutAndNamedAndTheRestWritesAndRestores) {
    test::TempDrive drive(false);
    test::FillDrive(drive, 2);
    const fs::path tree = test::TreeOf(drive);
    // On the host this is one file whose name has a backslash in it; on the drive the same name
    // reads as b.txt in a folder a.
    Spit(tree / "doc" / "a\\b.txt", "x");  // the drive reads a backslash as a separator
    // Folders of 250-byte names, deeper than the 4096 bytes of a path a restore takes; made one below the
    // other, as the host path is longer than the system takes whole too.
    const std::string name(250, 'm');
    int folder = ::open(tree.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string deepest = "fkt";
    // Each level adds 251 bytes to the 3 of "fkt": 16 levels give 4019, still within 4096, and the
    // 17th gives 4270, where the loop breaks off.
    for (int depth = 0; depth < 17; ++depth) {
        ASSERT_EQ(::mkdirat(folder, name.c_str(), 0700), 0);
        const int sub = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        // The new folder's descriptor becomes the parent of the next one, so no call is ever given
        // more than one name.
        folder = sub;
        deepest += "/" + name;
        if (deepest.size() > 4096) break;
    }
    ::close(::openat(folder, "f.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    ::close(folder);

    const fs::path file = out_.root() / "m.fktbak";
    const BackupSummary summary = WriteBackup(drive, file);
    // One name for the link that FillDrive makes, one for the backslash and one for the deepest
    // folder; the file inside that folder is not named separately.
    ASSERT_EQ(summary.skipped.size(), 3u);
    EXPECT_EQ(summary.skipped[0], "c:\\kelmar\\fkt\\doc\\a\\b.txt");
    EXPECT_EQ(summary.skipped[2], LogicalOfEntry(deepest));
    test::TempDrive restored(false);
    const platform::Drive target(restored.root());
    StagedRestore staged(target, file, std::nullopt);
    staged.Commit();
    EXPECT_TRUE(fs::exists(restored.root() / "kelmar" / "fkt" / name)) << "the folders up to the limit";
}

// Every file of the tree keeps its size and gets another first byte.
void ChangeEveryFile(const fs::path& tree) {
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(tree)) {
        // An empty file has no first byte to change.
        if (!e.is_regular_file() || fs::file_size(e.path()) == 0) continue;
        std::string bytes = Slurp(e.path());
        bytes[0] = static_cast<char>(bytes[0] ^ 1);
        Spit(e.path(), bytes);
    }
}

TEST_F(Backup, AFileChangedWhileTheBackupIsMadeFailsItAndThePreviousOneStays) {
    // Files are read twice, for the manifest and to be written: a change between the two, whatever its
    // moment, must be found, even one that keeps every size.
    struct Case {
        const char* moment;
        // Tells from the progress whether the moment for the change has come. The total covers
        // both readings, so the manifest is done at half of it: with a total of 200, at 100 and
        // not at 99.
        std::function<bool(std::uint64_t done, std::uint64_t total)> now;
    } cases[] = {
        {"during the manifest's pass", [](std::uint64_t, std::uint64_t) { return true; }},
        {"once the manifest is made",
         [](std::uint64_t done, std::uint64_t total) { return 2 * done >= total; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        test::TempDrive drive(false);
        test::FillDrive(drive, 20);
        const fs::path file = out_.root() / "m.fktbak";
        Spit(file, "elozo mentes");
        BackupOptions options;
        bool changed = false;
        options.progress = [&](Stage, std::uint64_t done, std::uint64_t total) {
            // The change is made once only: a second call would flip the same bits again and give
            // every file its old content back.
            if (changed || !c.now(done, total)) return;
            ChangeEveryFile(test::TreeOf(drive));
            changed = true;
        };
        try {
            WriteBackup(drive, file, options);
            // Unlike FAIL, this goes on, so the checks after the catch still run.
            ADD_FAILURE() << "a backup of files that changed meanwhile";
        } catch (const BackupError& e) {
            EXPECT_EQ(e.kind(), Kind::Failed);
            EXPECT_NE(std::string(e.what()).find(hu("mentés közben megváltozott")), std::string::npos)
                << e.what();
        }
        // Shows that the callback did reach its moment; otherwise the case would have tested
        // nothing.
        EXPECT_TRUE(changed);
        EXPECT_EQ(Slurp(file), "elozo mentes");
    }
}

}  // namespace
}  // namespace fkt::backup
