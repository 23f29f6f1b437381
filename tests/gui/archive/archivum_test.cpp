#include "archive/archivum.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <map>

#include "archive/archive_files.h"
#include "archive/archive_model.h"
#include "marking/jelol.h"
#include "platform/cp1250.h"
#include "shell/fo_menu.h"
#include "shell/window_layout.h"
#include "support/app_fixture.h"
#include "ui/text.h"

namespace fkt {
namespace {

using test::ExamBytes;
using test::PutExam;

class ArchiveWindowTest : public test::AppTest {
protected:
    void SetUp() override {
        PutExam(drive, "KOV1.fkt", ExamBytes({.name = "Kovács Éva", .examDate = "2024.03.05."}));
        PutExam(drive, "KOV2.fkt",
                ExamBytes({.name = "Kovácsné Tóth Ágnes", .examDate = "2024. március 20."}));
        PutExam(drive, "SZABO.fkt", ExamBytes({.name = "Szabó Ödön", .examDate = "tavaly tavasszal"}));
        PutExam(drive, "ROSSZ.fkt", "nem vizsgálat");
        startProgram();
        unlock();
    }
    // Opens the window from the menu and waits until it lists the archive's files.
    TArchivum& open(std::size_t files) {
        ws->fomenu->Archivum1->trigger();
        TArchivum& w = *ws->Archivum;
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.model().total() == files; }, 10000)) << w.model().total();
        return w;
    }
    // The codes of the rows, top to bottom.
    static std::vector<std::string> rows(const TArchivum& w) {
        std::vector<std::string> out;
        for (int r = 0; r < w.model().rowCount(); ++r) out.push_back(w.model().entry(r)->personal.code);
        return out;
    }
    static std::string cell(const TArchivum& w, int row, archive::ArchiveColumn column) {
        return ui::fromQt(w.model().data(w.model().index(row, int(column)), Qt::DisplayRole).toString());
    }
};

TEST_F(ArchiveWindowTest, ListsEveryFileAndFindsTheAccentedNameTypedWithoutAccents) {
    TArchivum& w = open(4);
    EXPECT_EQ(rows(w), (std::vector<std::string>{"KOV1", "KOV2", "ROSSZ", "SZABO"}));
    EXPECT_EQ(cell(w, 0, archive::ArchiveColumn::Name), hu("Kovács Éva"));
    EXPECT_EQ(cell(w, 2, archive::ArchiveColumn::Name).substr(0, 14), hu("sérült fájl – "));
    EXPECT_TRUE(w.Edit1->hasFocus() || QApplication::focusWidget() == w.Edit1);
    QTest::keyClicks(w.Edit1, "kovacs");
    EXPECT_EQ(rows(w), (std::vector<std::string>{"KOV1", "KOV2"}));
    EXPECT_EQ(ui::fromQt(w.Label1->text()), hu("4 vizsgálatból 2 látható"));
    QTest::keyClicks(w.Edit1, " agn");
    EXPECT_EQ(rows(w), std::vector<std::string>{"KOV2"});
    w.Edit1->clear();
    EXPECT_EQ(rows(w).size(), 4u);
}

TEST_F(ArchiveWindowTest, ReturnOpensTheChosenExaminationAsMegnyitasDoesAfterTheUnsavedWorkQuestion) {
    TArchivum& w = open(4);
    QTest::keyClicks(w.Edit1, "kovacs");
    QTest::keyClick(w.Edit1, Qt::Key_Down);  // the arrow keys move through the table
    ASSERT_EQ(w.StringGrid1->currentIndex().row(), 1);
    ws->exam.marks().setCell(MarkColumn::OD, 1, "EV");
    ws->exam.changed();  // unsaved work
    platform.threeWayAnswers = {ui::Answer::Cancel};
    QTest::keyClick(w.Edit1, Qt::Key_Return);
    EXPECT_TRUE(platform.callsStartingWith("modal:").empty());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(ws->exam.marks().cell(MarkColumn::OD, 1), "EV");

    platform.threeWayAnswers = {ui::Answer::No};
    QTest::keyClick(w.Edit1, Qt::Key_Return);
    EXPECT_EQ(platform.callsStartingWith("modal:"), std::vector<std::string>{"modal: SzemAd"});
    EXPECT_EQ(ws->exam.personal().name, hu("Kovácsné Tóth Ágnes"));
    EXPECT_EQ(ws->exam.personal().code, "KOV2");
    EXPECT_EQ(ws->exam.CurrentExamFile(), "c:\\kelmar\\fkt\\archivum\\KOV2.fkt");
    EXPECT_EQ(ui::fromQt(ws->Jeloles->GCRosszesito->text()), GcrTotalText(ws->exam.gcr()));  // recomputed
    EXPECT_FALSE(w.isVisible());

    // A refused file says why, and the examination stays.
    ws->fomenu->Archivum1->trigger();
    test::activate(w);
    w.Edit1->setText("rossz");
    w.StringGrid1->setFocus();
    QTest::keyClick(w.StringGrid1, Qt::Key_Return);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find("ROSSZ.fkt"), std::string::npos);
    EXPECT_EQ(ws->exam.personal().code, "KOV2");
    EXPECT_TRUE(w.isVisible());
    EXPECT_NE(ui::fromQt(w.Label1->text()).find(hu("ROSSZ.fkt sérült: A(z) ")), std::string::npos);
}

// The window never says "0 vizsgálat" of an archive it has not read: while it reads, and when the folder
// cannot be read, it says so.
TEST_F(ArchiveWindowTest, NoCountBeforeTheFolderIsReadAndTheReasonWhenItCannotBe) {
    std::filesystem::rename(drive.drive().hostPath(paths::ArchiveFolder), drive.root() / "elsewhere");
    ws->fomenu->Archivum1->trigger();
    TArchivum& w = *ws->Archivum;
    EXPECT_EQ(ui::fromQt(w.Label1->text()), hu("Az archívum betöltése…"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return w.Label1->text().contains(ui::toQt(hu("nem változtak"))); }, 10000))
        << ui::fromQt(w.Label1->text());
    const std::string said = ui::fromQt(w.Label1->text());
    EXPECT_EQ(said.rfind(hu("Az archívum nem olvasható: "), 0), 0u) << said;
    EXPECT_EQ(said.find(hu("vizsgálat")), std::string::npos) << said;
}

// While the window is shown, what another computer did in the shared folder appears within seconds: a file
// added, one removed, one replaced with the same size and modification time.
TEST_F(ArchiveWindowTest, ChangesMadeElsewhereAppearWhileTheWindowIsShown) {
    TArchivum& w = open(4);
    const auto host = [&](const char* name) { return drive.drive().hostPath(archive::ArchivePath(name)); };
    struct stat before {};
    ASSERT_EQ(::stat(host("KOV1.fkt").c_str(), &before), 0);
    PutExam(drive, "MASIK.fkt", ExamBytes({.name = "Másik Gép"}));
    std::filesystem::remove(host("SZABO.fkt"));
    PutExam(drive, "KOV1.fkt", ExamBytes({.name = "Kovács Éda", .examDate = "2024.03.05."}));
    const struct timespec times[2] = {before.st_mtim, before.st_mtim};
    ::utimensat(AT_FDCWD, host("KOV1.fkt").c_str(), times, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows(w).size() == 4 && rows(w)[2] == "MASIK"; }, 10000));
    EXPECT_EQ(rows(w), (std::vector<std::string>{"KOV1", "KOV2", "MASIK", "ROSSZ"}));
    EXPECT_EQ(cell(w, 0, archive::ArchiveColumn::Name), hu("Kovács Éda"));
}

// Opened again with nothing changed, the window shows its rows at once and repaints nothing later: the
// folder is read again in the background and nothing is handed over.
TEST_F(ArchiveWindowTest, ReopenedWithNothingChangedItShowsItsRowsAndRepaintsNothing) {
    TArchivum& w = open(4);
    w.hide();
    QSignalSpy resets(&w.model(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(&w.model(), &QAbstractItemModel::dataChanged);
    ws->fomenu->Archivum1->trigger();
    EXPECT_EQ(w.model().rowCount(), 4);  // at once
    QTest::qWait(500);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(ui::fromQt(w.Label1->text()), hu("4 vizsgálat"));
}

// Opening an examination from the archive paints each widget at most once: the windows are filled in
// before they are drawn, not drawn again as each part of the examination arrives.
TEST_F(ArchiveWindowTest, OpeningAnExaminationPaintsEachWidgetOnce) {
    struct PaintCount : QObject {
        std::map<const QObject*, int> paints;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints[o];
            return false;
        }
    } count;
    TArchivum& w = open(4);
    QTest::keyClicks(w.Edit1, "kovacs");
    QApplication::processEvents();
    qApp->installEventFilter(&count);
    QTest::keyClick(w.Edit1, Qt::Key_Return);
    QTest::qWait(300);
    qApp->removeEventFilter(&count);
    ASSERT_EQ(ws->exam.personal().code, "KOV1");
    EXPECT_FALSE(count.paints.empty());
    for (const auto& [widget, n] : count.paints)
        EXPECT_EQ(n, 1) << widget->metaObject()->className() << " " << widget->objectName().toStdString();
}

// The "Kód" column shows the whole of the longest code, in upper case, so the digits that tell codes apart
// are never cut.
TEST_F(ArchiveWindowTest, TheCodeColumnFitsTheLongestCode) {
    PutExam(drive, hu("kovács0123456789.fkt"), ExamBytes({}));
    TArchivum& w = open(5);
    const int row = w.model().rowOf(hu("kovács0123456789.fkt"));
    ASSERT_GE(row, 0);
    const QString shown = w.model().data(w.model().index(row, 0), Qt::DisplayRole).toString();
    EXPECT_EQ(shown, QString::fromUtf8("KOVÁCS0123456789"));
    EXPECT_GT(w.StringGrid1->columnWidth(0), QFontMetrics(w.StringGrid1->font()).horizontalAdvance(shown));
}

TEST_F(ArchiveWindowTest, AnExaminationSavedFromTheProgramAppearsAtOnce) {
    TArchivum& w = open(4);
    ws->exam.personal().name = hu("Új Elemér");
    platform.fileChoices = {std::string("c:\\kelmar\\fkt\\archivum\\UJ5.fkt")};
    ws->fomenu->Ment1->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.model().total() == 5; }, 10000));
    QTest::keyClicks(w.Edit1, "elemer");
    EXPECT_EQ(rows(w), std::vector<std::string>{"UJ5"});
    // Saved elsewhere, a file is no part of the archive.
    platform.fileChoices = {std::string("c:\\kelmar\\fkt\\doc\\MASHOL.fkt")};
    ws->fomenu->Ment1->trigger();
    QTest::qWait(300);
    EXPECT_EQ(w.model().total(), 5u);
}

TEST_F(ArchiveWindowTest, TheDateRangeLeavesOutDatesThatNameNoDayAndSaysSo) {
    TArchivum& w = open(4);
    w.Edit2->setText("2024.03.01.");
    w.Edit3->setText("2024. 03. 10");
    EXPECT_EQ(rows(w), std::vector<std::string>{"KOV1"});
    EXPECT_NE(ui::fromQt(w.Label1->text()).find(hu("további 2 vizsgálat időpontja nem értelmezhető")),
              std::string::npos);
    w.Edit3->setText("március vége");  // no day: no upper bound, and the field says so
    EXPECT_EQ(rows(w), (std::vector<std::string>{"KOV1", "KOV2"}));
    EXPECT_FALSE(w.Edit3->toolTip().isEmpty());
    w.Edit2->clear();
    w.Edit3->clear();
    EXPECT_EQ(rows(w).size(), 4u);  // without a range the undated ones are back
}

TEST_F(ArchiveWindowTest, EachColumnSortsFromTheListOrItsHeader) {
    TArchivum& w = open(4);
    w.ComboBox1->setCurrentIndex(int(archive::ArchiveColumn::ExamDate));
    EXPECT_EQ(rows(w), (std::vector<std::string>{"KOV1", "KOV2", "SZABO", "ROSSZ"}));
    w.CheckBox1->setChecked(true);
    EXPECT_EQ(rows(w), (std::vector<std::string>{"ROSSZ", "SZABO", "KOV2", "KOV1"}));
    w.StringGrid1->horizontalHeader()->setSortIndicator(int(archive::ArchiveColumn::Name),
                                                        Qt::AscendingOrder);
    EXPECT_EQ(w.ComboBox1->currentIndex(), int(archive::ArchiveColumn::Name));
    EXPECT_FALSE(w.CheckBox1->isChecked());
    EXPECT_EQ(rows(w), (std::vector<std::string>{"KOV1", "KOV2", "SZABO", "ROSSZ"}));
}

// The window's place is kept in the layout files like the arranged windows'; a file without its line leaves
// it where it is.
TEST_F(ArchiveWindowTest, ItsPlaceIsKeptInTheLayout) {
    ws->Archivum->place({123, 145}, {640, 400});
    SaveLayout(*ws, "jeloles");
    const platform::Lines saved = platform::readLines(drive, "c:\\kelmar\\fkt\\jeloles.cfg");
    EXPECT_EQ(saved[8], "Archivum=123,145,400,640;");
    ws->Archivum->place({10, 20}, {500, 300});
    ApplyLayout(*ws, "jeloles");
    EXPECT_EQ(ws->Archivum->framePosition(), QPoint(123, 145));
    EXPECT_EQ(ws->Archivum->size(), QSize(640, 400));
    ApplyLayout(*ws, "felvetel");  // written before the archive window
    EXPECT_EQ(ws->Archivum->framePosition(), QPoint(123, 145));
}

}  // namespace
}  // namespace fkt
