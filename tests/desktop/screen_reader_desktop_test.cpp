// The program as a screen reader user meets it: Orca runs on the private desktop, and what it would speak
// (its debug record, with or without a speech service) must name the control the user is in, by its
// Hungarian name, at each key stroke of an examination; a window that is not shown is never spoken; a table
// of thousands of rows is handed to it as the rows shown.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "archive/archive_model.h"
#include "archive/archivum.h"
#include "desktop/desktop.h"
#include "model/marking_grid.h"
#include "personal/szem_ad.h"
#include "results/eredmeny.h"
#include "shell/window_set.h"
#include "support/dialog_script.h"

namespace fkt::test {
namespace {

// Orca with preferences and a record of its own, for as long as the object lives.
class Orca {
public:
    Orca() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QDir(dir_.path()).mkpath("runtime");
        QDir(dir_.path()).mkpath("prefs");
        QFile::setPermissions(dir_.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert("XDG_RUNTIME_DIR", dir_.filePath("runtime"));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.start(QString(FKT_DESKTOP_DIR) + "/orca-record", {dir_.filePath("prefs"), record()});
        EXPECT_TRUE(process_.waitForStarted(5000)) << "orca did not start (scripts/deps installs it)";
        EXPECT_TRUE(waitUntil([this] { return spokenSince(0).contains("Screen reader on."); }, 20000))
            << "orca did not come up; the end of its record:\n"
            << recordEnd().toStdString();
    }
    ~Orca() {
        process_.terminate();
        if (!process_.waitForFinished(3000)) process_.kill();
        process_.waitForFinished(3000);
    }
    Orca(const Orca&) = delete;
    Orca& operator=(const Orca&) = delete;

    // What Orca has spoken so far, one utterance a line, from the given count of utterances on.
    QStringList spokenSince(qsizetype from) const {
        QFile f(record());
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList all;
        static const QRegularExpression line(R"(SPEECH OUTPUT: '(.*)'\s*\{)");  // the voice follows
        for (const QByteArray& l : f.readAll().split('\n'))
            if (const QRegularExpressionMatch m = line.match(QString::fromUtf8(l)); m.hasMatch())
                all << m.captured(1);
        return all.mid(from);
    }
    qsizetype spokenCount() const { return spokenSince(0).size(); }

    // Waits until an utterance from the given count on holds the text.
    bool says(qsizetype from, const QString& text) const {
        return waitUntil(
            [&] {
                const QStringList s = spokenSince(from);
                return std::any_of(s.begin(), s.end(), [&](const QString& u) { return u.contains(text); });
            },
            15000);  // a slow build, or Orca still reading the windows just shown
    }

    // Waits until Orca has worked through what the program told it: its record stops growing for a while.
    void settle() const {
        qint64 size = -1;
        for (int quiet = 0, i = 0; quiet < 8 && i < 300; ++i) {
            fkt::test::settle(100);
            const qint64 now = QFileInfo(record()).size();
            quiet = now == size ? quiet + 1 : 0;
            size = now;
        }
    }

private:
    QString recordEnd() const {
        QFile f(record());
        if (!f.open(QIODevice::ReadOnly)) return "(none)";
        const QByteArray all = f.readAll();
        return QString::fromUtf8(all.right(1500));
    }
    QString record() const { return dir_.filePath("orca.log"); }

    QTemporaryDir dir_;
    QProcess process_;
};

TEST_F(DesktopTest, OrcaSpeaksOnlyTheShownWindowAtStartUp) {
    const Orca orca;
    const qsizetype before = orca.spokenCount();
    startAndUnlock();
    EXPECT_TRUE(orca.says(before, QString::fromUtf8("jelszó")))
        << orca.spokenSince(before).join('\n').toStdString();
    settle(500);
    for (const QString& u : orca.spokenSince(before))
        EXPECT_FALSE(u.contains(QString::fromUtf8("Naptár")) || u.contains(QString::fromUtf8("napjai")))
            << "the hidden calendar was spoken: " << u.toStdString();
}

// Where "Jelölés" leaves the user: the marks grid. Under the sanitizers the program answers Orca's questions
// so slowly that Orca, catching up, speaks only the window the grid stands in.
// Likewise the results sheet: drawn so slowly there that Orca speaks only the key that opened it, so the
// sheet's showing is then checked in the program alone.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kMarkingFocus = "A felvett vizsgálat jelölése";
constexpr const char* kResultsSpoken = nullptr;
#else
constexpr const char* kMarkingFocus = "jelölések";
constexpr const char* kResultsSpoken = "FKT eredmények";
#endif

// Each key stroke of the personal data and of the recording, and what Orca must then name.
struct Step {
    const char* keys;    // xdotool key names, separated by spaces; or text to type after "type:"
    const char* spoken;  // none after typing: Orca echoes the keys, and the control stays
};

TEST_F(DesktopTest, OrcaNamesTheControlOfEachKeyStrokeOfAnExamination) {
    const Orca orca;
    startAndUnlock();
    orca.settle();
    TSzemAd& form = *ws->SzemAd;
    const std::vector<Step> personal = {
        {"type:Teszt Elek", nullptr},
        {"Tab", "A Vsz. kódja"},
        {"type:orca01", nullptr},
        {"Tab", "férfi"},
        {"Right", "nő"},
        {"Tab", "Szül. ideje"},
        {"type:1990.01.02.", nullptr},
        {"Tab", "a hónap napjai"},  // the empty examination date opens the calendar
        {"Return", "A vizsg. időpontja"},
        {"Tab", "Isk. végzettsége"},
        {"Tab", "Vizsgálatvezető"},
    };
    // The steps one after another, each once Orca has caught up with the one before.
    const auto walk = [&](const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            orca.settle();
            const qsizetype from = orca.spokenCount();
            const QString what = QString::fromUtf8(s.keys);
            if (what.startsWith("type:"))
                typeText(what.mid(5));
            else
                keys(what.split(' '));
            if (s.spoken) {
                EXPECT_TRUE(orca.says(from, QString::fromUtf8(s.spoken)))
                    << s.keys << ": expected \"" << s.spoken << "\" in\n"
                    << orca.spokenSince(from).join('\n').toStdString() << "\nthe keyboard is on "
                    << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                    : std::string("nothing"));
            }
        }
    };
    bool formDone = false;
    onceShown(form, [&] {
        ASSERT_TRUE(waitUntil([&] { return form.isActiveWindow() && form.Edit1->hasFocus(); }));
        orca.settle();
        ASSERT_TRUE(orca.says(0, QString::fromUtf8("A Vsz. neve"))) << "the name field was not announced";
        walk(personal);
        keys({"Return"});
        formDone = waitUntil([&] { return !form.isVisible(); }, 15000);
    });
    chooseByKeys("nn1", "jvizsglat1");
    ASSERT_TRUE(formDone);

    // "Felvétel": an answer typed, the next picture and back; then "Jelölés", where the codes' letters mark
    // the picture and the picture keys move the marks grid's row.
    walk({{"alt+v", "Szem. adatok"},
          {"Down", "Felvétel"},
          {"Return", "válasz"},
          {"type:valasz", nullptr},
          {"ctrl+Next", "blank"},  // the next picture's answer, empty
          {"ctrl+Prior", "valasz"},
          {"alt+v", "Szem. adatok"},
          {"Down Down", "Jelölés"},
          {"Return", kMarkingFocus}});
    // The results need marks on most pictures; the marks grid follows the picture keys.
    for (int p = 1; p <= 18; ++p) {
        typeText("ev");
        ASSERT_TRUE(waitUntil([&] { return ws->exam.marks().cell(MarkColumn::OD, p) == "EV"; })) << p;
        keys({"ctrl+Next"});
        ASSERT_TRUE(waitUntil([&] { return ws->state.CurrentPicture == p + 1; })) << p;
    }
    walk({{"alt+v", "Szem. adatok"}, {"Down Down Down", "Eredmények"}, {"Return", kResultsSpoken}});
    ASSERT_TRUE(waitUntil([&] { return ws->Eredm->isVisible(); }));

    // "Mentés": the file dialog runs modally, so its key strokes are given from within its own event loop.
    // It is spoken by its caption and its name field; Return saves under the name proposed, and the
    // keyboard comes back to the results.
    walk({{"alt+f", "Új vizsgálat"}, {"Down", "Mentés"}});
    orca.settle();
    const qsizetype beforeSave = orca.spokenCount();
    qsizetype afterDialog = 0;
    DialogScript script;
    script.then([&](QDialog& d) {
        ASSERT_TRUE(waitUntil([&] { return d.isActiveWindow(); }));
        orca.settle();
        for (const char* spoken : {"Mentés másként", "Fájl neve"})
            EXPECT_TRUE(orca.says(beforeSave, QString::fromUtf8(spoken)))
                << spoken << " not in\n"
                << orca.spokenSince(beforeSave).join('\n').toStdString();
        orca.settle();
        afterDialog = orca.spokenCount();
        keys({"Return"});
        EXPECT_TRUE(waitUntil([&] { return !d.isVisible(); }));
    });
    keys({"Return"});
    ASSERT_TRUE(waitUntil([&] { return script.done(); }, 30000));
    EXPECT_TRUE(orca.says(afterDialog, QString::fromUtf8("FKT eredmények")))
        << orca.spokenSince(afterDialog).join('\n').toStdString();
    EXPECT_TRUE(drive.has("c:\\kelmar\\fkt\\archivum\\ORCA01.fkt"));
}

// With a reader at work, the archive's table of ten thousand examinations is listed as the few rows shown:
// a reader that lists the table's children is not handed every cell of every row.
TEST_F(DesktopTest, TheArchiveTableGivesTheScreenReaderOnlyItsShownRows) {
    constexpr int kFiles = 10000;
    const std::string exam = fixture("exam_complete.fkt");
    for (int i = 1; i <= kFiles; ++i) {
        char name[48];
        std::snprintf(name, sizeof name, "c:\\kelmar\\fkt\\archivum\\R%05d.fkt", i);
        drive.put(name, exam);
    }
    const Orca orca;
    startAndUnlock();
    orca.settle();
    chooseMenu("nn1", "Archivum1");
    TArchivum& w = *ws->Archivum;
    ASSERT_TRUE(waitUntil([&] { return w.isActiveWindow() && w.model().total() == kFiles; }, 120000))
        << w.model().total() << " listed";
    orca.settle();
    const QString out = run("/usr/bin/python3", {QString(FKT_DESKTOP_DIR) + "/atspi_walk.py", "--table",
                                                 QString::number(QApplication::applicationPid()),
                                                 QString::fromUtf8("az archívum vizsgálatai")})
                            .trimmed();
    const QStringList f = out.split(' ');  // rows R columns C children N
    ASSERT_EQ(f.size(), 6) << out.toStdString();
    EXPECT_EQ(f[1].toInt(), kFiles);
    const int shownRows = w.StringGrid1->viewport()->height() / w.StringGrid1->rowHeight(0) + 1;
    EXPECT_GT(f[5].toInt(), 0);
    EXPECT_LE(f[5].toInt(), (shownRows + 1) * f[3].toInt()) << out.toStdString();
}

}  // namespace
}  // namespace fkt::test
