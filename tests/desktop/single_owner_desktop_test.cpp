// One program per drive, as a user meets it: a double click on an examination file (gio open, through the
// desktop entry and the MIME type) while the program runs on the same drive.
#include <signal.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>

#include "desktop/desktop.h"
#include "marking/exam_file.h"
#include "marking/jelol.h"
#include "model/mark_code.h"
#include "model/paths.h"
#include "personal/szem_ad.h"
#include "platform/cp1250.h"
#include "platform/drive_lock.h"
#include "platform/leftovers.h"
#include "platform/text_file.h"
#include "shell/drive_owner.h"
#include "shell/fo_menu.h"
#include "shell/startup.h"
#include "shell/window_set.h"
#include "ui/text.h"

namespace fs = std::filesystem;

namespace fkt::test {
namespace {

QString host(const fs::path& p) {
    return QString::fromStdString(p.string());
}

void writeText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A desktop on which .fkt files open with the program: the MIME type and the desktop entry in a private data
// folder, as the desktop's own database sees them. The entry runs a stand-in that writes down the process id
// of each start of the program and, once it has ended, its exit status.
class Desktop {
public:
    Desktop(const fs::path& program, const fs::path& driveRoot) {
        const fs::path root = dir_.path().toStdString();
        const fs::path start = root / "bin" / "fkt-start";
        writeText(start, "#!/bin/sh\n\"" + program.string() + "\" \"$@\" &\necho $! >> \"" +
                             (root / "pids").string() + "\"\nwait $!\necho $? >> \"" +
                             (root / "ended").string() + "\"\n");
        fs::permissions(start, fs::perms::owner_all);
        writeText(root / "share" / "applications" / "fkt.desktop",
                  "[Desktop Entry]\nType=Application\nName=FKT\nExec=" + start.string() +
                      " _tan %f\nMimeType=application/x-fkt;\nTerminal=false\n");
        fs::create_directories(root / "share" / "mime" / "packages");
        fs::copy_file(fs::path(FKT_DESKTOP_DIR) / ".." / ".." / "packaging" / "fkt.xml",
                      root / "share" / "mime" / "packages" / "fkt.xml");
        run("update-mime-database", {host(root / "share" / "mime")});
        run("update-desktop-database", {host(root / "share" / "applications")});
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("XDG_DATA_DIRS", host(root / "share"));
        env_.insert("XDG_DATA_HOME", host(root / "home" / "data"));
        env_.insert("XDG_CONFIG_HOME", host(root / "home" / "config"));
        env_.insert("FKT_DRIVE_C", host(driveRoot));
        exec_ = start;
    }

    // A double click on the file. Returns at once: what it brings up is answered by the steps of a Script.
    void open(const fs::path& file) {
        auto& gio = *launchers_.emplace_back(std::make_unique<QProcess>());
        gio.setProcessEnvironment(env_);
        // As from a file manager, the program gets output that outlives the launcher (gio's own pipes end
        // with gio).
        gio.setStandardOutputFile(QProcess::nullDevice());
        gio.setStandardErrorFile(QProcess::nullDevice());
        if (QFile::exists("/usr/bin/gio"))
            gio.start("gio", {"open", host(file)});
        else  // the entry's Exec line by hand
            gio.start(host(exec_), {"_tan", host(file)});
        EXPECT_TRUE(gio.waitForStarted(5000));
    }
    // The process ids of the starts, and the exit statuses of those that have ended, in order.
    std::vector<int> pids() const { return numbers("pids"); }
    std::vector<int> ended() const { return numbers("ended"); }

private:
    std::vector<int> numbers(const char* name) const {
        std::vector<int> out;
        std::ifstream in(dir_.filePath(name).toStdString());
        for (int n; in >> n;) out.push_back(n);
        return out;
    }

    QTemporaryDir dir_;
    QProcessEnvironment env_;
    fs::path exec_;
    std::vector<std::unique_ptr<QProcess>> launchers_;
};

// Steps that wait for what the program shows and answer it as a user does. They run from a timer, so also
// inside the event loop of a dialog the program runs. A step's act runs once it is shown, and again every
// second until it is done (by default: until it is no longer shown), as a user clicks again when a click did
// not take. When the time is up, the dialogs still open are closed, so that the test fails and goes on.
class Script {
public:
    Script& when(std::string what, std::function<bool()> shown, std::function<void()> act,
                 std::function<bool()> done = {}) {
        if (!done) done = [shown] { return !shown(); };
        steps_.push_back({std::move(what), std::move(shown), std::move(act), std::move(done)});
        return *this;
    }
    ::testing::AssertionResult run(int ms) {
        QElapsedTimer clock;
        clock.start();
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (busy_) return;
            busy_ = true;
            tick(clock.elapsed() > ms);
            busy_ = false;
        });
        timer.start(50);
        if (waitUntil([this] { return steps_.empty(); }, ms + 10000)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "still waiting for " << steps_.front().what;
    }

private:
    struct Step {
        std::string what;
        std::function<bool()> shown;
        std::function<void()> act;
        std::function<bool()> done;
    };
    void tick(bool expired) {
        if (expired) {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->hide();
            }
            return;
        }
        if (steps_.empty()) return;
        Step& step = steps_.front();
        if (acted_.isValid() && step.done()) {
            steps_.pop_front();
            acted_.invalidate();
        } else if (!acted_.isValid() ? step.shown() : acted_.elapsed() > 1000 && step.shown()) {
            acted_.start();
            step.act();
        }
    }

    std::deque<Step> steps_;
    QElapsedTimer acted_;
    bool busy_ = false;
};

// Types into the window that has the keyboard, and returns at once: what the keys start (a dialog with its
// own event loop) must not run inside the typing's wait.
void typeWithoutWaiting(const char* text) {
    QProcess::startDetached("xdotool", {"type", "--delay", "20", text});
}

// The message box the program shows now, when its text holds part.
QMessageBox* boxWith(const std::string& part) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box && box->isVisible() && box->text().contains(QString::fromStdString(part)) ? box : nullptr;
}

// Clicks the box's button of that caption, as a user does.
void press(QMessageBox& box, const char* caption) {
    for (QAbstractButton* b : box.buttons())
        if (b->text() == QString::fromUtf8(caption)) {
            waitUntil([&] { return mappedByWm(box); });
            settle(100);
            return click(*b);
        }
    ADD_FAILURE() << "no button " << caption;
}

// Every message box the program showed.
class Boxes : public QObject {
public:
    Boxes() { qApp->installEventFilter(this); }
    ~Boxes() override { qApp->removeEventFilter(this); }
    bool any(const std::string& part) const {
        for (const QString& t : texts_)
            if (t.contains(QString::fromStdString(part))) return true;
        return false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched)) texts_ << box->text();
        return false;
    }

private:
    QStringList texts_;
};

// The windows titled "Kelmar FKT" on the X server: one for each program that runs.
int mainWindows() {
    return run("xdotool", {"search", "--name", "^Kelmar FKT$"}).split('\n', Qt::SkipEmptyParts).size();
}

std::string subjectFile(const std::string& name, const std::string& mark, const std::string& answer) {
    PersonalData p;
    p.name = name;
    MarkingGrid marks;
    marks.setCell(MarkColumn::OD, 5, mark);
    Answers answers;
    for (auto& a : answers) a = {answer};
    return FormatExaminationFile(p, marks, answers);
}

class SingleOwnerTest : public DesktopTest {
protected:
    SingleOwnerTest() {
        drive.put(kB, subjectFile(hu("Béla"), "MV", hu("B válasza")));
        drive.put(kC, subjectFile("Cili", "IV", hu("C válasza")));
        // A dialog that nobody answers (one the steps did not expect) fails the test instead of hanging it.
        QObject::connect(&watchdog_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != watched_) {
                watched_ = modal;
                since_.start();
            } else if (modal && since_.elapsed() > 30000) {
                ADD_FAILURE() << "a dialog nobody answered: " << modal->windowTitle().toStdString();
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->hide();
            }
        });
        watchdog_.start(1000);
    }
    // The program as it starts on a drive nobody owns: it takes the drive, and hands the socket's command
    // lines to its main window. Left locked.
    void startOwner() {
        owner = DriveOwner::take(drive);
        ASSERT_TRUE(owner);
        platform = std::make_unique<ui::QtPlatform>(drive.drive());
        ws = StartFkt(*platform, drive.drive(), {});
        ASSERT_TRUE(ws);
        ServeMainWindow(*owner, *ws);
        ASSERT_TRUE(waitUntil([this] { return ws->fomenu->Edit1->hasFocus() && mappedByWm(*ws->fomenu); }));
        settle(200);
    }
    void typePassword() {
        xdotool({"type", "--delay", "20", "123456"});
        ASSERT_TRUE(waitUntil([this] { return !ws->fomenu->IsLocked(); })) << "the password did not unlock";
    }
    fs::path hostOf(const std::string& logical) const { return drive.drive().hostPath(logical); }
    std::string answer(int n) const { return drive.get(paths::AnswerFile(n)); }
    // The personal-data form a reading ends with, showing name: "rendben".
    std::function<bool()> formShowing(const std::string& name) {
        return
            [this, name] { return ws->SzemAd->isVisible() && ws->SzemAd->Edit1->text() == ui::toQt(name); };
    }
    std::function<void()> confirmForm() {
        return [this] {
            waitUntil([this] { return mappedByWm(*ws->SzemAd); });
            click(*ws->SzemAd->BitBtn1);
        };
    }

    const std::string kB = paths::ArchiveFolder + "\\BELA.fkt";
    const std::string kC = paths::ArchiveFolder + "\\CILI.fkt";
    std::unique_ptr<DriveOwner> owner;
    Boxes boxes;
    QTimer watchdog_;
    QWidget* watched_ = nullptr;
    QElapsedTimer since_;
};

TEST_F(SingleOwnerTest, AFileOpenedWhileTheProgramRunsOpensInItAfterTheUnsavedWorkQuestion) {
    startOwner();
    typePassword();
    // A's unsaved work: a name, a mark.
    ws->SzemAd->Edit1->setText("Anna");
    ws->Jeloles->EnterMark(MarkCodeOf(1));
    const JournalRecord a = ws->exam.record();
    const std::string answerOfA = answer(5);
    Desktop desktop(FKT_EXE, drive.root());

    Script keep;
    keep.when(
        "the unsaved-work question", [] { return boxWith(hu("nincsenek elmentve")); },
        [] { press(*boxWith(hu("nincsenek elmentve")), "Mégse"); });
    desktop.open(hostOf(kB));
    ASSERT_TRUE(keep.run(20000));
    EXPECT_TRUE(waitUntil([&] { return desktop.ended().size() == 1; }));
    EXPECT_EQ(desktop.ended(), std::vector<int>{0});  // handed over and gone
    EXPECT_EQ(ws->exam.record(), a);                  // "Mégse": A whole
    EXPECT_TRUE(ws->exam.modified());
    EXPECT_EQ(answer(5), answerOfA);
    EXPECT_EQ(ParseJournal(ReadJournal(drive)->record), a);

    Script give;
    give.when(
            "the unsaved-work question", [] { return boxWith(hu("nincsenek elmentve")); },
            [] { press(*boxWith(hu("nincsenek elmentve")), "Nem"); })
        .when("the personal-data form with B", formShowing(hu("Béla")), confirmForm());
    desktop.open(hostOf(kB));
    ASSERT_TRUE(give.run(20000));
    EXPECT_TRUE(waitUntil([&] { return desktop.ended().size() == 2; }));
    EXPECT_EQ(desktop.ended(), (std::vector<int>{0, 0}));
    EXPECT_EQ(ws->exam.personal().name, hu("Béla"));  // "Nem": B whole
    EXPECT_EQ(ws->exam.personal().code, "BELA");
    EXPECT_EQ(ws->exam.marks().cell(MarkColumn::OD, 5), "MV");
    EXPECT_EQ(ws->exam.marks().cell(MarkColumn::OD, 1), "");
    for (int n = 1; n <= kPictureCount; ++n) EXPECT_EQ(answer(n), hu("B válasza\r\n")) << n;
    EXPECT_FALSE(ws->exam.modified());
    EXPECT_FALSE(JournalPresent(drive));
    EXPECT_EQ(mainWindows(), 1);
    EXPECT_FALSE(boxes.any(hu("nem szabályosan ért véget")));
}

TEST_F(SingleOwnerTest, AFileOpenedWhileTheProgramIsLockedOpensAfterThePassword) {
    startOwner();
    Desktop desktop(FKT_EXE, drive.root());
    desktop.open(hostOf(kC));
    ASSERT_TRUE(waitUntil([&] { return desktop.ended().size() == 1; }, 15000));
    EXPECT_EQ(desktop.ended(), std::vector<int>{0});
    settle(500);
    EXPECT_FALSE(ws->SzemAd->isVisible()) << "opened before the password";
    EXPECT_EQ(ws->exam.personal().name, "");
    EXPECT_TRUE(ws->fomenu->isActiveWindow());  // the main window came to the front for the password

    Script open;
    open.when(
            "the locked main window", [] { return true; }, [] { typeWithoutWaiting("123456"); },
            [] { return true; })
        .when("the personal-data form with C", formShowing("Cili"), confirmForm());
    ASSERT_TRUE(open.run(20000));
    EXPECT_EQ(ws->exam.marks().cell(MarkColumn::OD, 5), "IV");
    for (int n = 1; n <= kPictureCount; ++n) EXPECT_EQ(answer(n), hu("C válasza\r\n")) << n;
    EXPECT_EQ(mainWindows(), 1);
    EXPECT_FALSE(boxes.any(hu("nem szabályosan ért véget")));
}

TEST_F(SingleOwnerTest, ARelativePathTypedInATerminalOpensTheFileOfThatFolder) {
    startOwner();
    // cd ~/Dokumentumok; fkt _tan kovacs_regi.fkt
    QTemporaryDir home;
    const fs::path documents = fs::path(home.path().toStdString()) / "Dokumentumok";
    writeText(documents / "kovacs_regi.fkt", subjectFile(hu("Kovács"), "IV", hu("K válasza")));
    QProcess terminal;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FKT_DRIVE_C", host(drive.root()));
    terminal.setProcessEnvironment(env);
    terminal.setWorkingDirectory(host(documents));
    // On a terminal of its own (script gives it one, and passes on what it writes there).
    terminal.start("script", {"-qefc", QString("'%1' _tan kovacs_regi.fkt").arg(FKT_EXE), "/dev/null"});
    ASSERT_TRUE(waitUntil([&] { return terminal.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(terminal.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(terminal.readAllStandardOutput()).contains("a futó program kapta meg"));

    Script open;
    open.when(
            "the locked main window", [] { return true; }, [] { typeWithoutWaiting("123456"); },
            [] { return true; })
        .when("the personal-data form with the file of that folder", formShowing(hu("Kovács")), [this] {
            waitUntil([this] { return mappedByWm(*ws->SzemAd) && ws->SzemAd->isActiveWindow(); });
            keys({"Return"});
        });
    ASSERT_TRUE(open.run(20000));
    EXPECT_FALSE(boxes.any(hu("nem található")));
    EXPECT_EQ(ws->exam.marks().cell(MarkColumn::OD, 5), "IV");
    for (int n = 1; n <= kPictureCount; ++n) EXPECT_EQ(answer(n), hu("K válasza\r\n")) << n;
    EXPECT_EQ(mainWindows(), 1);
}

// The entries of a tree, relative, folders ending in "/".
std::set<std::string> entriesOf(const fs::path& root) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.path().filename() != ".gitkeep")
            out.insert(fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : ""));
    return out;
}

// The processes that run the executable.
std::vector<int> processesOf(const fs::path& exe) {
    std::vector<int> out;
    for (const auto& e : fs::directory_iterator("/proc")) {
        std::error_code ec;
        const int pid = std::atoi(e.path().filename().c_str());
        if (pid > 0 && fs::read_symlink(e.path() / "exe", ec) == exe) out.push_back(pid);
    }
    return out;
}

TEST_F(SingleOwnerTest, FiftyStartsAtOnceOnAFreshDriveLeaveOneOwnerAndAWholeTree) {
    // An installed copy of the program, which lays its template into the empty drive at its first start.
    QTemporaryDir dir;
    const fs::path prefix = fs::path(dir.path().toStdString()) / "usr";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "fkt");
    fs::copy_file(FKT_EXE, prefix / "bin" / "fkt");
    fs::copy(FKT_SHIPPED_TREE, prefix / "share" / "fkt" / "drive_c", fs::copy_options::recursive);
    const fs::path fresh = fs::path(dir.path().toStdString()) / "drive_c";
    const fs::path b = fs::path(dir.path().toStdString()) / "BELA.fkt";
    writeText(b, subjectFile("B", "MV", "b"));
    const fs::path ended = fs::path(dir.path().toStdString()) / "ended";

    QProcess starts;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FKT_DRIVE_C", host(fresh));
    starts.setProcessEnvironment(env);
    starts.start(
        "/bin/sh",
        {"-c",
         QString("for i in $(seq 50); do (\"%1\" _tan \"%2\" >/dev/null 2>&1; echo $? >> \"%3\") & done")
             .arg(host(prefix / "bin" / "fkt"), host(b), host(ended))});
    ASSERT_TRUE(starts.waitForFinished(10000));
    auto statuses = [&] {
        std::vector<int> out;
        std::ifstream in(ended);
        for (int n; in >> n;) out.push_back(n);
        return out;
    };
    EXPECT_TRUE(waitUntil([&] { return statuses().size() >= 49; }, 90000)) << statuses().size() << " ended";
    settle(1000);
    EXPECT_EQ(statuses(), std::vector<int>(49, 0));  // each handed its command line over and ended
    const std::vector<int> running = processesOf(prefix / "bin" / "fkt");
    EXPECT_EQ(running.size(), 1u);
    const platform::Drive freshDrive(fresh);
    EXPECT_FALSE(platform::DriveLock::tryAcquire(freshDrive));  // the one left owns the drive
    EXPECT_TRUE(waitUntil([] { return mainWindows() == 1; }));

    std::set<std::string> expected = entriesOf(FKT_SHIPPED_TREE);
    expected.insert("kelmar/fkt/fkt.zar");
    // The owner's one sweep for old temporary files leaves its mark once its window is up.
    EXPECT_TRUE(waitUntil([&] { return fs::exists(fresh / platform::kLegacySweepMark); }));
    expected.insert(std::string(platform::kLegacySweepMark));
    EXPECT_EQ(entriesOf(fresh), expected);
    for (const auto& e : fs::recursive_directory_iterator(FKT_SHIPPED_TREE))
        if (e.is_regular_file() && e.path().filename() != ".gitkeep") {
            const fs::path laid = fresh / fs::relative(e.path(), FKT_SHIPPED_TREE);
            EXPECT_EQ(
                platform::readFile(freshDrive, freshDrive.logicalPath(laid)),
                std::string(std::istreambuf_iterator<char>(std::ifstream(e.path(), std::ios::binary).rdbuf()),
                            {}))
                << laid;
        }
    for (int pid : running) ::kill(pid, SIGKILL);
    waitUntil([&] { return statuses().size() == 50; });  // its shell has written down its end
}

// What the program with that process id shows, from its accessibility tree.
QString shownBy(int pid) {
    return run("/usr/bin/python3",
               {QString(FKT_DESKTOP_DIR) + "/atspi_walk.py", "--texts", QString::number(pid)});
}

// The main window of the program with that process id, activated, so that typing goes to it.
void activateMainWindowOf(int pid) {
    QString window;
    ASSERT_TRUE(waitUntil(
        [&] {
            window = run("xdotool",
                         {"search", "--onlyvisible", "--pid", QString::number(pid), "--name", "^Kelmar FKT$"})
                         .section('\n', 0, 0);
            return !window.isEmpty();
        },
        15000))
        << "no main window";
    settle(500);
    xdotool({"windowactivate", "--sync", window});
    settle(300);
}

TEST_F(SingleOwnerTest, AfterAKilledProgramTheFileOpenedNextOffersItsJournalFirst) {
    // Program A, a process of its own, takes a new subject from the sibling program: unsaved work.
    drive.put(paths::SubjectImportFile, hu("kód=KA1;\r\nnév=Kiss Anna;\r\n"));
    QProcess a;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FKT_DRIVE_C", host(drive.root()));
    a.setProcessEnvironment(env);
    a.start(FKT_EXE, {"_tannew"});
    ASSERT_TRUE(a.waitForStarted(5000));
    activateMainWindowOf(static_cast<int>(a.processId()));
    xdotool({"type", "--delay", "20", "123456"});
    auto journalled = [this](const std::string& name) {
        return [this, name] {
            const auto slot = ReadJournal(drive);
            const auto record = slot ? ParseJournal(slot->record) : std::nullopt;
            return record && record->personal.name == name;
        };
    };
    ASSERT_TRUE(waitUntil(journalled(hu("Kiss Anna")), 15000)) << "A wrote no journal";
    const std::string answerOfA = answer(1);
    a.kill();  // SIGKILL
    a.waitForFinished(5000);

    Desktop desktop(FKT_EXE, drive.root());
    desktop.open(hostOf(kB));
    ASSERT_TRUE(waitUntil([&] { return !desktop.pids().empty(); }));
    const int next = desktop.pids().front();
    activateMainWindowOf(next);
    xdotool({"type", "--delay", "20", "123456"});
    QString shown;
    EXPECT_TRUE(waitUntil(
        [&] {
            shown = shownBy(next);
            return shown.contains(QString::fromUtf8("nem szabályosan ért véget")) &&
                   shown.contains("Kiss Anna");
        },
        20000))
        << "the journal was not offered:\n"
        << shown.toStdString();
    xdotool({"key", "Return"});  // "Igen": A's examination again, and only then the file asked for
    EXPECT_TRUE(waitUntil(
        [&] {
            shown = shownBy(next);
            return shown.contains(QString::fromUtf8("nincsenek elmentve"));
        },
        20000))
        << shown.toStdString();
    xdotool({"key", "Escape"});  // "Mégse": the restored examination stays
    settle(500);
    EXPECT_TRUE(journalled(hu("Kiss Anna"))());
    EXPECT_EQ(answer(1), answerOfA);       // B was not read
    EXPECT_TRUE(desktop.ended().empty());  // the new start owns the drive
    ::kill(next, SIGKILL);
}

}  // namespace
}  // namespace fkt::test
