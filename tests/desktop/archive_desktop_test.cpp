// The archive window on a real desktop, with an archive of 2,000 examinations: every one listed, a name
// typed without its accents finds exactly its rows, Return opens the chosen one, an examination saved from
// the program appears at once, a damaged file is listed as such, and an index deleted or spoilt between
// two runs is built anew with the same rows.
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>
#include <fstream>
#include <set>

#include "archive/archive_index.h"
#include "archive/archive_model.h"
#include "archive/archivum.h"
#include "desktop/desktop.h"
#include "marking/exam_file.h"
#include "personal/szem_ad.h"
#include "platform/cp1250.h"
#include "shell/window_set.h"
#include "ui/text.h"

namespace fkt::test {
namespace {

constexpr int kExaminations = 2000;

// Every 40th subject is a "Szűcsné"; the others' names come near it ("Szűcs Nelli") but hold no
// "szucsne" once the accents are gone. Returns the codes of the Szűcsné files.
std::set<std::string> WriteArchive(const TempDrive& drive) {
    const char* others[] = {"Tóth Ödön", "Kiss Éva", "Szűcs Nelli", "Szűcs Béla", "Nagy Ágnes"};
    std::set<std::string> szucsne;
    for (int i = 1; i <= kExaminations; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "D%04d", i);
        PersonalData p;
        p.name = hu(i % 40 == 7 ? "Szűcsné Kovács Ágnes" : others[i % 5]) + " " + std::to_string(i);
        p.examDate = "2024.05." + std::to_string(10 + i % 18) + ".";
        p.examiner = hu("dr. Fehér Júlia");
        MarkingGrid grid;
        for (int n = 1; n <= 20; ++n) grid.setCell(MarkColumn::OD, n, "EV");
        Answers answers;
        answers[0] = {hu("Bocsánat, nem vettem észre.")};
        drive.put(archive::ArchivePath(std::string(code) + ".fkt"), FormatExaminationFile(p, grid, answers));
        if (i % 40 == 7) szucsne.insert(code);
    }
    drive.put(archive::ArchivePath("HIBAS.fkt"), "ez nem vizsgálat\r\n");
    return szucsne;
}

// Runs the steps once a modal file dialog is open (in its own event loop).
void OnceFileDialogShown(const std::function<void()>& steps) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, steps] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        settle(300);
        steps();
    });
    poll->start(50);
}

class ArchiveDesktopTest : public DesktopTest {
protected:
    TArchivum& openArchive(std::size_t files) {
        chooseMenu("nn1", "Archivum1");
        TArchivum& w = *ws->Archivum;
        EXPECT_TRUE(waitUntil([&] { return w.isActiveWindow() && w.model().total() == files; }, 60000))
            << w.model().total() << " listed";
        settle(200);
        return w;
    }
    // Each row as its code and what its name cell shows.
    static std::map<std::string, std::string> rows(const TArchivum& w) {
        std::map<std::string, std::string> out;
        for (int r = 0; r < w.model().rowCount(); ++r) {
            const archive::ArchiveEntry& e = *w.model().entry(r);
            out[e.personal.code] = archive::CellText(e, archive::ArchiveColumn::Name);
        }
        return out;
    }
};

TEST_F(ArchiveDesktopTest, ListsFindsOpensAndFollowsAnArchiveOfTwoThousand) {
    const std::set<std::string> szucsne = WriteArchive(drive);
    startAndUnlock();
    TArchivum& w = openArchive(kExaminations + 1);
    EXPECT_EQ(w.model().rowCount(), kExaminations + 1);
    EXPECT_TRUE(w.Edit1->hasFocus()) << "the search field does not have the keyboard";
    EXPECT_EQ(rows(w).at("HIBAS").substr(0, 14), hu("sérült fájl – "));

    xdotool({"type", "--delay", "30", "szucsne"});
    ASSERT_TRUE(waitUntil([&] { return w.model().rowCount() == int(szucsne.size()); }));
    std::set<std::string> found;
    for (const auto& [code, name] : rows(w)) found.insert(code);
    EXPECT_EQ(found, szucsne);

    // Down, then Return: the second row opened as "Megnyitás" opens a file, the personal data shown.
    xdotool({"key", "Down"});
    ASSERT_TRUE(waitUntil([&] { return w.StringGrid1->currentIndex().row() == 1; }));
    const archive::ArchiveEntry chosen = *w.model().entry(1);
    TSzemAd& form = *ws->SzemAd;
    bool shown = false;
    onceShown(form, [&] {
        shown = true;
        EXPECT_EQ(ui::fromQt(form.Edit1->text()), chosen.personal.name);
        click(*form.BitBtn1);
        waitUntil([&] { return !form.isVisible(); });
    });
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitUntil([&] { return shown && !form.isVisible(); }, 10000))
        << "the examination did not open";
    EXPECT_EQ(ws->exam.personal().name, chosen.personal.name);
    EXPECT_EQ(ws->exam.personal().code, chosen.personal.code);
    EXPECT_FALSE(w.isVisible());

    // Saved under another name from the program: the archive window lists it without a restart.
    OnceFileDialogShown([] {
        xdotool({"key", "ctrl+a"});
        xdotool({"type", "--delay", "30", "UJ2001"});
        xdotool({"key", "Return"});
    });
    chooseMenu("nn1", "Ment1");
    ASSERT_TRUE(waitUntil([&] { return drive.has(archive::ArchivePath("UJ2001.fkt")); }, 10000));
    openArchive(kExaminations + 2);
    xdotool({"type", "--delay", "30", "uj2001"});
    ASSERT_TRUE(waitUntil([&] { return w.model().rowCount() == 1; }));
    EXPECT_EQ(w.model().entry(0)->personal.name, chosen.personal.name);
}

// Opened, and closed and opened again, the window comes at its size, however long its status line is (here:
// why the index cannot be kept, with a date range's note).
TEST_F(ArchiveDesktopTest, ReopenedTheWindowKeepsItsSize) {
    WriteArchive(drive);
    const char* cacheHome = ::getenv("XDG_CACHE_HOME");  // the run's own (TempDrive)
    ASSERT_TRUE(cacheHome);
    const std::string cache = cacheHome;
    const std::filesystem::path blocked = drive.root().string() + "-nocache";
    std::ofstream(blocked) << "x";
    ::setenv("XDG_CACHE_HOME", (blocked / "cache").c_str(), 1);
    startAndUnlock();
    const QSize size = ws->Archivum->size();  // its default size: no layout placed it
    TArchivum& w = openArchive(kExaminations + 1);
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    std::filesystem::remove(blocked);
    EXPECT_EQ(w.size(), size) << "opening 1";
    for (int i = 0; i < 3; ++i) {
        w.Edit2->setText("2024.05.20.");
        xdotool({"key", "Escape"});
        ASSERT_TRUE(waitUntil([&] { return !w.isVisible(); }));
        openArchive(kExaminations + 1);
        EXPECT_EQ(w.size(), size) << "opening " << i + 2;
    }
}

TEST_F(ArchiveDesktopTest, AnIndexDeletedOrSpoiltBetweenTwoRunsIsBuiltAnewWithTheSameRows) {
    WriteArchive(drive);
    startAndUnlock();
    const std::map<std::string, std::string> before = rows(openArchive(kExaminations + 1));
    const std::filesystem::path index = archive::IndexHostPath(drive.drive());
    for (const char* harm : {"spoilt", "deleted"}) {
        ws.reset();  // the program ends
        if (harm == std::string("deleted")) {
            std::filesystem::remove(index);
        } else {
            std::fstream f(index, std::ios::in | std::ios::out | std::ios::binary);
            f << std::string(4096, '\xA5');
        }
        startAndUnlock();
        EXPECT_EQ(rows(openArchive(kExaminations + 1)), before) << harm;
    }
}

// Every paint of every widget from the input on: the widget and the region it drew, in its window.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    struct Paint {
        QPointer<QWidget> widget;
        QString name;  // its window's class / its class, its parent's name and its own
        QRect rect;    // the bounds of its region, in its window's coordinates
    };
    std::vector<Paint> paints;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            const QRect r = static_cast<QPaintEvent*>(e)->region().boundingRect();
            paints.push_back({w,
                              QString::fromLatin1(w->window()->metaObject()->className()) + "/" +
                                  QString::fromLatin1(w->metaObject()->className()) + " " +
                                  (w->parentWidget() ? w->parentWidget()->objectName() : QString()) + "." +
                                  w->objectName(),
                              r.translated(w->mapTo(w->window(), QPoint(0, 0)))});
        }
        return false;
    }
    // Waits until no widget has painted for 300 ms.
    void waitUntilStill() {
        for (std::size_t seen = std::size_t(-1); seen != paints.size();) {
            seen = paints.size();
            settle(300);
        }
    }
};

// An examination opened from the archive draws each widget once until the screen is still, while the
// personal-data form that comes up for it waits for its user: the first opening of the run (when the form
// reads the archive's names) and a later one (when the form shows the lamp of a code the archive holds)
// alike. The one paint more is the name field's, when the window manager hands the form the keyboard: its
// caret and focus frame, as each blink of the caret draws them again, and nothing outside the field.
TEST_F(ArchiveDesktopTest, AnOpeningDrawsEachWidgetOnce) {
    WriteArchive(drive);
    startAndUnlock();
    chooseMenu("Vizsglat1", "Jells1");
    settle(300);
    TSzemAd& form = *ws->SzemAd;
    // A blinking caret would draw the name field again every half second, however long the wait for a
    // still screen: it stands still for the count.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    const auto restore = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });
    for (int opening = 1; opening <= 2; ++opening) {
        TArchivum& w = openArchive(kExaminations + 1);
        w.StringGrid1->setCurrentIndex(w.model().index(opening * 5, 0));
        settle(300);
        auto counter = std::make_unique<PaintCounter>();
        bool shown = false;
        onceShown(form, [&] {
            shown = true;
            counter->waitUntilStill();
            EXPECT_TRUE(form.isActiveWindow());
            std::map<QString, int> paints;
            bool formPainted = false;
            const QRect field = form.Edit1->geometry();
            for (const PaintCounter::Paint& p : counter->paints) {
                formPainted = formPainted || p.widget == &form;
                if (++paints[p.name] == 1) continue;
                const bool focusShown =
                    (p.widget == form.Edit1 || p.widget == &form) && field.contains(p.rect);
                EXPECT_TRUE(focusShown && paints[p.name] == 2)
                    << "opening " << opening << ": " << p.name.toStdString() << " painted again ("
                    << p.rect.x() << "," << p.rect.y() << " " << p.rect.width() << "x" << p.rect.height()
                    << ")";
            }
            EXPECT_TRUE(formPainted) << "opening " << opening;
            counter.reset();
        });
        xdotool({"key", "Return"});
        ASSERT_TRUE(waitUntil([&] { return shown && !form.isVisible(); }, 10000))
            << "opening " << opening << " did not open";
    }
}

}  // namespace
}  // namespace fkt::test
