#include "archive/archive_index.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>

#include "archive/archive_files.h"
#include "platform/file_error.h"
#include "platform/text_file.h"

namespace fkt::archive {
namespace {

using test::ArchivedExam;
using test::ExamBytes;
using test::PutExam;
using test::SetTime;

class ArchiveIndexTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return IndexHostPath(drive); }
    void update(ArchiveIndex& index) {
        std::atomic<bool> stop = false;
        index.Update(drive, stop);
    }
    // Each entry as file name and subject name (a fault for a refused file).
    static std::map<std::string, std::string> rows(const ArchiveIndex& index) {
        std::map<std::string, std::string> out;
        for (const auto& [name, e] : index.entries())
            out[name] = e->damaged() ? "!" + e->fault : platform::cp1250ToUtf8(e->personal.name);
        return out;
    }

    test::TempDrive drive;
    GcrKeys keys{};
};

TEST_F(ArchiveIndexTest, AnUpdateReadsNewAndChangedFilesByTheirStampAndForgetsRemovedOnes) {
    PutExam(drive, "KOV01.fkt", ExamBytes({.name = "Kovács Éva"}));
    PutExam(drive, "nagy2.FKT", ExamBytes({.name = "Nagy Ödön"}));
    drive.put("c:\\kelmar\\fkt\\archivum\\jegyzet.txt", "not an examination");
    {
        ArchiveIndex index(file(), keys);
        EXPECT_TRUE(index.rebuilt());  // there was none
        update(index);
        EXPECT_EQ(rows(index), (std::map<std::string, std::string>{{"KOV01.fkt", "Kovács Éva"},
                                                                   {"nagy2.FKT", "Nagy Ödön"}}));
        EXPECT_EQ(index.entries().at("nagy2.FKT")->personal.code, "NAGY2");
    }
    // Opened again, the index holds what it held, without reading a file.
    ArchiveIndex index(file(), keys);
    EXPECT_FALSE(index.rebuilt());
    EXPECT_EQ(rows(index).size(), 2u);

    // Another computer's copy of the same size and modification time is read all the same: by its change
    // time when written in place (cp -p, touch -d after an edit), by its inode when renamed over it too.
    struct Replacement {
        const char* how;
        std::function<void(const std::string& bytes)> replace;
    } replacements[] = {
        {"in place", [&](const std::string& bytes) { PutExam(drive, "KOV01.fkt", bytes); }},
        {"renamed over it",
         [&](const std::string& bytes) {
             PutExam(drive, "uj.tmp", bytes);
             std::filesystem::rename(drive.drive().hostPath(ArchivePath("uj.tmp")),
                                     drive.drive().hostPath(ArchivePath("KOV01.fkt")));
         }},
    };
    for (const char* name : {"Kovács Éda", "Kovács Éva"}) {
        for (const Replacement& r : replacements) {
            SetTime(drive, "KOV01.fkt", 1700000000);
            update(index);
            r.replace(ExamBytes({.name = name}));
            SetTime(drive, "KOV01.fkt", 1700000000);
            EXPECT_EQ(std::filesystem::file_size(drive.drive().hostPath(ArchivePath("KOV01.fkt"))),
                      ExamBytes({.name = "Kovács Éva"}).size());  // the same size
            update(index);
            EXPECT_EQ(rows(index).at("KOV01.fkt"), name) << r.how;
        }
    }
    // A check that finds nothing changed reads nothing and says so.
    std::atomic<bool> stop = false;
    EXPECT_FALSE(index.Update(drive, stop));
    PutExam(drive, "KOV01.fkt", ExamBytes({.name = "Kovács Éda"}));
    PutExam(drive, "TOTH3.fkt", ExamBytes({.name = "Tóth Ágnes"}));
    platform::removeFile(drive, ArchivePath("nagy2.FKT"));
    update(index);
    EXPECT_EQ(rows(index),
              (std::map<std::string, std::string>{{"KOV01.fkt", "Kovács Éda"}, {"TOTH3.fkt", "Tóth Ágnes"}}));
    EXPECT_EQ(rows(ArchiveIndex(file(), keys)), rows(index));  // and so the database

    // One saved file alone: added, replaced, forgotten.
    PutExam(drive, "UJ4.fkt", ExamBytes({.name = "Új Elek"}));
    index.UpdateFile(drive, "UJ4.fkt");
    EXPECT_EQ(rows(index).at("UJ4.fkt"), "Új Elek");
    platform::removeFile(drive, ArchivePath("UJ4.fkt"));
    index.UpdateFile(drive, "UJ4.fkt");
    EXPECT_FALSE(rows(index).contains("UJ4.fkt"));
    EXPECT_EQ(rows(ArchiveIndex(file(), keys)), rows(index));
}

TEST_F(ArchiveIndexTest, ARefusedFileIsListedWithTheReadersMessageAndHidesNoOther) {
    const std::string good = ExamBytes({.name = "Kiss Anna"});
    std::string broken = good;
    broken.replace(broken.find("EV,,,;"), 6, "EV,,;");  // a MarkLine without its third comma
    PutExam(drive, "JO.fkt", good);
    PutExam(drive, "ROSSZ.fkt", broken);
    PutExam(drive, "NAGY.fkt", std::string(std::size_t(2) << 20, 'x'));
    ArchiveIndex index(file(), keys);
    update(index);
    ExaminationFileFault fault;
    ASSERT_FALSE(ParseExaminationFile(broken, &fault));
    const auto& entries = index.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_FALSE(entries.at("JO.fkt")->damaged());
    EXPECT_EQ(entries.at("ROSSZ.fkt")->fault,
              hu("A(z) ") + std::to_string(fault.line) + hu(". sor: ") + fault.reason);
    EXPECT_EQ(entries.at("ROSSZ.fkt")->personal.code, "ROSSZ");
    try {
        platform::readFile(drive, ArchivePath("NAGY.fkt"));
        FAIL() << "a 2 MiB file was read";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(entries.at("NAGY.fkt")->fault, e.what());
    }
    // Mended, it is read like any other.
    PutExam(drive, "ROSSZ.fkt", good);
    SetTime(drive, "ROSSZ.fkt", 1700000000);
    update(index);
    EXPECT_FALSE(index.entries().at("ROSSZ.fkt")->damaged());
}

// The figures are those the program shows after opening the file: the GCR against the key given, and the 18
// T-scores only from 18 marked pictures on.
TEST_F(ArchiveIndexTest, FiguresAsTheProgramComputesThemAndTScoresFromEighteenMarkedPictures) {
    PutExam(drive, "MINTA.fkt", test::fixture("exam_worked_example.fkt"));  // 20 marked, the worked example
    PutExam(drive, "KEVES.fkt", ExamBytes({.sex = Sex::Female, .markedPictures = 17}));
    PutExam(drive, "ELEG.fkt", ExamBytes({.markedPictures = 18}));
    for (GcrKey& k : keys) k.first = "EV";
    ArchiveIndex index(file(), keys);
    update(index);
    const ArchiveEntry& example = *index.entries().at("MINTA.fkt");
    EXPECT_EQ(example.marked, 20);
    ASSERT_TRUE(example.tScores);
    const std::pair<const char*, int> men[] = {{"t_od", 66}, {"t_ed", 43}, {"t_np", 44},   {"t_ev", 60},
                                               {"t_ni", 62}, {"t_km", 44}, {"t_ee_ii", 50}};
    for (const auto& [name, t] : men) {
        for (std::size_t i = 0; i < kTScoreFields.size(); ++i) {
            if (kTScoreFields[i].name == std::string(name)) {
                EXPECT_EQ((*example.tScores)[i], t) << name;
            }
        }
    }

    const ArchiveEntry& few = *index.entries().at("KEVES.fkt");
    EXPECT_EQ(few.marked, 17);
    EXPECT_FALSE(few.tScores);
    EXPECT_EQ(few.gcr.GcrTotal, 17);
    EXPECT_EQ(few.gcr.GcrTScore, 88);  // the women's table
    const ArchiveEntry& enough = *index.entries().at("ELEG.fkt");
    EXPECT_TRUE(enough.tScores);
    EXPECT_EQ(enough.gcr.GcrTScore, 128);
    // The figures read back from the database are the same.
    ArchiveIndex again(file(), keys);
    EXPECT_EQ(again.entries().at("KEVES.fkt")->gcr, few.gcr);
    EXPECT_EQ(again.entries().at("MINTA.fkt")->tScores, example.tScores);
    EXPECT_EQ(again.entries().at("MINTA.fkt")->personal, example.personal);
}

void SetPragma(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

void Overwrite(const std::filesystem::path& file, std::size_t offset, std::size_t count) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(std::streamoff(offset));
    f << std::string(count, '\x5A');
}

// Whatever happened to the index, the next opening builds it anew from the files, and lists the same rows.
TEST_F(ArchiveIndexTest, AnIndexDeletedDamagedOrForeignIsBuiltAnewWithTheSameRows) {
    for (int i = 0; i < 40; ++i)
        PutExam(
            drive, "E" + std::to_string(i) + ".fkt",
            ExamBytes({.name = "Alany " + std::to_string(i), .answers = {"Bocsánat, nem vettem észre."}}));
    std::map<std::string, std::string> expected;
    {
        ArchiveIndex index(file(), keys);
        update(index);
        expected = rows(index);
    }
    const std::uintmax_t size = std::filesystem::file_size(file());
    struct Harm {
        const char* what;
        std::function<void()> harm;
    } harms[] = {
        {"deleted", [&] { std::filesystem::remove(file()); }},
        {"emptied", [&] { std::filesystem::resize_file(file(), 0); }},
        {"cut in half", [&] { std::filesystem::resize_file(file(), size / 2); }},
        {"header overwritten", [&] { Overwrite(file(), 0, 100); }},
        {"pages overwritten", [&] { Overwrite(file(), 4096, size - 8192); }},
        {"another version", [&] { SetPragma(file(), "PRAGMA user_version = 99"); }},
        {"another program's", [&] { SetPragma(file(), "PRAGMA application_id = 7"); }},
        {"not a database", [&] { std::ofstream(file(), std::ios::binary | std::ios::trunc) << "hello"; }},
    };
    for (const Harm& h : harms) {
        {
            ArchiveIndex index(file(), keys);  // opened and closed: the WAL is folded into the file
        }
        h.harm();
        ArchiveIndex index(file(), keys);
        EXPECT_TRUE(index.rebuilt()) << h.what;
        update(index);
        EXPECT_EQ(rows(index), expected) << h.what;
    }
    // Made against another GCR key, its figures are stale: built anew.
    keys[0].first = "IV";
    EXPECT_TRUE(ArchiveIndex(file(), keys).rebuilt());
}

// A first indexing is written beside the index's place and put there when it ends. Killed after its first
// batch (a real SIGKILL, in a child process), what it wrote is never taken for an index: the next opening
// builds anew. Stopped there (the program closing), what it read is put in place and kept.
TEST_F(ArchiveIndexTest, AFirstIndexingKilledMidwayIsBuiltAnewOneStoppedKeepsWhatItRead) {
    const std::string bytes = ExamBytes({.answers = {"Nem baj."}});
    for (int i = 0; i < 2100; ++i) PutExam(drive, "E" + std::to_string(i) + ".fkt", bytes);  // two batches
    struct Case {
        const char* how;
        bool kill;
        bool rebuilt;
        std::size_t kept;
    } cases[] = {{"killed", true, true, 0}, {"stopped", false, false, 2000}};
    for (const Case& c : cases) {
        std::filesystem::remove(file());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ArchiveIndex index(file(), keys);
            std::atomic<bool> stop = false;
            index.Update(drive, stop, [&](std::size_t done, std::size_t total) {
                if (done == total) return;
                if (c.kill) ::raise(SIGKILL);
                stop = true;
            });
            ::_exit(index.entries().size() == 2000 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (c.kill)
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << c.how;
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.how;
        ArchiveIndex index(file(), keys);
        EXPECT_EQ(index.rebuilt(), c.rebuilt) << c.how;
        EXPECT_EQ(index.entries().size(), c.kept) << c.how;
        update(index);
        EXPECT_EQ(index.entries().size(), 2100u) << c.how;
        EXPECT_FALSE(std::filesystem::exists(file().string() + "-building")) << c.how;
    }
}

TEST_F(ArchiveIndexTest, TheIndexIsTheUsersOnly) {
    PutExam(drive, "A.fkt", ExamBytes({}));
    ArchiveIndex index(file(), keys);
    update(index);
    struct stat st {};
    ASSERT_EQ(::stat(file().parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        ASSERT_EQ(::stat((file().string() + suffix).c_str(), &st), 0) << suffix;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << suffix;
    }
}

}  // namespace
}  // namespace fkt::archive
