#include "archive/similar_answers.h"

#include <gtest/gtest.h>

#include "archive/archive_files.h"
#include "archive/sqlite.h"

namespace fkt::archive {
namespace {

using test::ArchivedExam;
using test::ExamBytes;
using test::PutExam;

constexpr int kPicture = 3;

class SimilarAnswersTest : public ::testing::Test {
protected:
    // A file whose answer to picture 3 is the given text, marked EV on every picture but 3, which has marks.
    void put(const std::string& code, const std::string& answer,
             const MarkRow& marks = {"IV", "", "", "(KE)"}) {
        ArchivedExam exam{.name = "Alany " + code, .markedPictures = 0};
        exam.answers[kPicture - 1] = answer;
        exam.marks[kPicture - 1] = marks;
        PutExam(drive, hu(code) + ".fkt", ExamBytes(exam));
    }
    void update() {
        std::atomic<bool> stop = false;
        index->Update(drive, stop);
    }
    std::vector<std::string> codes(const std::string& answer, const std::string& excluded = "") {
        std::vector<std::string> out;
        for (const SimilarAnswer& a : similar.Find(kPicture, hu(answer), hu(excluded)))
            out.push_back(platform::cp1250ToUtf8(a.code));
        return out;
    }

    test::TempDrive drive;
    std::filesystem::path file = IndexHostPath(drive);
    std::unique_ptr<ArchiveIndex> index = std::make_unique<ArchiveIndex>(file, GcrKeys{});
    SimilarAnswers similar{file};
};

TEST_F(SimilarAnswersTest, AnArchivedAnswerWithTheSameWordsComesFirstWithItsMarksAndCode) {
    // Plenty of answers with the common words, one with the rare word alone: by bm25 alone the short one
    // could outrank the equal answer, which must still come first.
    for (int i = 0; i < 30; ++i) put("K" + std::to_string(i), "Nem baj, majd legközelebb.");
    put("RITKA", "Kifizetem.");
    put("AZONOS", "Nem baj, majd kifizetem!", {"EV", "NE", "", "(KM)"});
    update();
    const std::vector<SimilarAnswer> found = similar.Find(kPicture, hu("nem baj majd KIFIZETEM"), "");
    ASSERT_EQ(found.size(), 2u);  // the words most answers hold are no similarity
    EXPECT_EQ(found[0],
              (SimilarAnswer{"AZONOS", "AZONOS.fkt", {"EV", "NE", "", "(KM)"}, "Nem baj, majd kifizetem!"}));
    EXPECT_EQ(found[1].code, "RITKA");  // the rare word weighs more than the common ones
    // Another picture's answers are not this picture's.
    EXPECT_TRUE(similar.Find(kPicture + 1, hu("Nem baj, majd kifizetem!"), "").empty());
}

// A practice's archive: most answers hold "nem" and many a number. What an answer says is in its rarer
// words: those sharing only "nem" or "1." are not shown, answers without marks are no examples, and the
// answers sharing more of the rare words come first.
TEST_F(SimilarAnswersTest, RankedByWhatAnAnswerSaysNotByNumbersCommonWordsOrUnmarkedAnswers) {
    for (int i = 0; i < 40; ++i) put("N" + std::to_string(i), "Nem tudom, " + std::to_string(i % 5) + ".");
    put("EGYES", "1. Nem.");
    put("NEMES", "Nem, nem, nem.");
    put("HAROM", "Bocsánat, nem vettem észre.");
    put("KETTO", "Bocsánat, ezt nem vettem.");
    put("EGY", "Ó, bocsánat!");
    put("JELOLETLEN", "Bocsánat, nem vettem észre!", {"", "", "", ""});
    update();
    EXPECT_EQ(codes("1. Bocsánat, nem vettem észre."), (std::vector<std::string>{"HAROM", "KETTO", "EGY"}));
    EXPECT_TRUE(codes("Nem. 1.").empty());  // nothing but a common word and a number
    EXPECT_EQ(codes("Bocsánat, nem vettem észre."), (std::vector<std::string>{"HAROM", "KETTO", "EGY"}));
}

// The reader takes a mark field as it stands, a ";" or a "," in it too: the marks come back as the file holds
// them.
TEST_F(SimilarAnswersTest, TheMarksAsTheFileHoldsThem) {
    put("FURCSA", "Semmi baj.", {"E;V", "NE", "", "(K,M)"});
    update();
    const std::vector<SimilarAnswer> found = similar.Find(kPicture, "semmi baj", "");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].marks, (MarkRow{"E;V", "NE", "", "(K,M)"}));
}

TEST_F(SimilarAnswersTest, RankedByTheWordsTheyShareAccentsAndCaseAside) {
    put("KETTO", "Holnap kifizetem a számlát.");
    put("EGY", "Majd holnap.");
    put("SEMMI", "Elnézést kérek.");
    put("HAROM", "Kérem, holnap kifizetem a számlát!");
    update();
    EXPECT_EQ(codes("holnap KIFIZETEM a szamlat"), (std::vector<std::string>{"KETTO", "HAROM", "EGY"}));
    EXPECT_EQ(codes("elnezest"), std::vector<std::string>{"SEMMI"});
}

TEST_F(SimilarAnswersTest, TheCurrentSubjectsOwnFilesAreLeftOut) {
    put("ÁBEL", "Nem vettem észre.");
    put("MASIK", "Nem vettem észre.");
    update();
    EXPECT_EQ(codes("Nem vettem észre.", "ÁBEL"), std::vector<std::string>{"MASIK"});
    EXPECT_EQ(codes("Nem vettem észre.", "abel"), std::vector<std::string>{"MASIK"});
    EXPECT_EQ(codes("Nem vettem észre.").size(), 2u);
}

TEST_F(SimilarAnswersTest, NothingWithoutAnIndexAnArchivedAnswerOrWordsToSeek) {
    test::TempDrive other;
    SimilarAnswers none(IndexHostPath(other.drive()));
    EXPECT_TRUE(none.Find(kPicture, "nem baj", "").empty());  // no index at all
    EXPECT_TRUE(codes("nem baj").empty());                    // an empty archive
    put("A", "Nem baj.");
    update();
    EXPECT_TRUE(codes(" ,.!? ").empty());
    EXPECT_TRUE(codes("").empty());
    EXPECT_EQ(codes("NEM BAJ"), std::vector<std::string>{"A"});
}

// The reader sees each commit of the writer, never waits for its open transaction, and follows an index
// built anew.
TEST_F(SimilarAnswersTest, TheReaderFollowsTheWriterWithoutWaitingForIt) {
    put("A", "Nem baj.");
    update();
    EXPECT_EQ(codes("nem baj"), std::vector<std::string>{"A"});
    put("B", "Nem baj!");
    {
        Database writer(file, Database::Mode::ReadWrite);
        Transaction t(writer);
        writer.exec("DELETE FROM examinations");  // not committed: the reader goes on seeing the answers
        EXPECT_EQ(codes("nem baj"), std::vector<std::string>{"A"});
    }
    update();
    EXPECT_EQ(codes("nem baj").size(), 2u);
    index->Rebuild();  // a new file in the index's place
    EXPECT_TRUE(codes("nem baj").empty());
    update();
    EXPECT_EQ(codes("nem baj").size(), 2u);
    EXPECT_FALSE(similar.damaged());
}

TEST_F(SimilarAnswersTest, ADamagedIndexIsSaidSoTheWriterCanBuildItAnew) {
    put("A", "Nem baj.");
    update();
    index.reset();
    {
        Database db(file, Database::Mode::ReadWrite);
        // Spoil the full-text index's own data, which the integrity check of the tables does not read.
        db.exec("UPDATE words_data SET block = x'00ffffffff' WHERE id > 1");
    }
    EXPECT_TRUE(similar.Find(kPicture, "nem baj", "").empty());
    EXPECT_TRUE(similar.damaged());
}

}  // namespace
}  // namespace fkt::archive
