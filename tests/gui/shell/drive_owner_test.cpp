/*
 * Checks how one running program owns a drive and how a later start passes its command line to it.
 * The fixture tests drive the main window either directly through HandOver or over the owner's
 * local socket, where a taken DriveOwner listens and ServeMainWindow joins it to the windows.
 * Because that owner answers from the Qt event loop of the test's own thread, the client side runs
 * on a second thread while this one processes events. The later tests need no window set: they
 * plant notes in the lock file with a chosen age and watch whether the drive is refused, offered
 * or taken over.
 */
#include "shell/drive_owner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "marking/exam_file.h"
#include "marking/jelol.h"
#include "marking/valaszok.h"
#include "personal/szem_ad.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "shell/fo_menu.h"
#include "shell/journal.h"
#include "shell/startup.h"
#include "support/app_fixture.h"
#include "support/fake_platform.h"

namespace fkt {
namespace {

using namespace std::chrono_literals;

const std::string kB = "c:\\kelmar\\fkt\\archivum\\BELA.fkt";
const std::string kC = "c:\\kelmar\\fkt\\archivum\\CILI.fkt";

class HandOverTest : public test::AppTest {
protected:
    HandOverTest() {
        // The names are CP1250 bytes. The escape \xE9 ends by itself because l is not a hex digit;
        // a following letter from a to f would be swallowed and would need a split literal.
        for (const auto& [path, name] : {std::pair{kB, "B\xE9la"}, std::pair{kC, "Cili"}}) {
            PersonalData p;
            p.name = name;
            MarkingGrid marks;
            marks.setCell(MarkColumn::ED, 1, "NM");  // the small installation's key of picture 1: 1 point
            WriteExaminationFile(drive, path, p, marks);
        }
    }
    // Counts since the last clearing of platform.calls, so an expected 1 covers all the openings
    // of a test up to that point.
    std::size_t forms() const { return platform.callsStartingWith("modal: SzemAd").size(); }
};

// Of three commands given while locked, the second replaces the first and the empty third does not
// erase it. One form after unlocking shows that kC was not opened on the way to kB.
TEST_F(HandOverTest, WhileLockedTheNewestStartCommandWaitsForThePassword) {
    startProgram();
    ws->fomenu->HandOver({"_tan", kC});
    ws->fomenu->HandOver({"_tan", kB});  // a second double click before the password
    ws->fomenu->HandOver({});            // a plain start only brings the program to the front
    EXPECT_EQ(forms(), 0u);
    EXPECT_EQ(ws->exam.personal().name, "");
    unlock();
    EXPECT_EQ(forms(), 1u);
    EXPECT_EQ(ws->exam.personal().name, "B\xE9la");
    EXPECT_EQ(ws->exam.CurrentExamFile(), kB);  // opened as "Megnyitás" opens it
    EXPECT_EQ(ws->exam.marks().cell(MarkColumn::GcrPoints, 1), "1");
    // The prefix has no colon, so it also catches the three-way calls recorded as "question3".
    EXPECT_TRUE(platform.callsStartingWith("question").empty());  // nothing unsaved, nothing to restore
}

TEST_F(HandOverTest, TheEndOfTheSessionClosesAsKilepesWithoutAQuestion) {
    for (const int signal : {SIGHUP, SIGTERM}) {  // the journal SIGTERM keeps would be offered at the next
        startProgram();
        unlock();
        // Must come before the raise: with the default disposition either signal would end the
        // test process itself.
        EndSessionOnSignals(*ws);
        const bool unsaved = signal == SIGTERM;
        if (unsaved) {
            QTest::keyClicks(ws->SzemAd->Edit1, "Anna");
            QTest::keyClicks(ws->valasz->Memo1, "felig gepelt");
        }
        ASSERT_EQ(ws->exam.modified(), unsaved);
        // Drops the calls of starting and unlocking, so the checks below see just what the signal
        // caused.
        platform.calls.clear();
        ::raise(signal);
        // The closing is carried out from the event loop, so it has to be waited for with events
        // running.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !platform.callsStartingWith("quit").empty(); }, 5000));
        EXPECT_TRUE(platform.callsStartingWith("question").empty());
        EXPECT_EQ(JournalPresent(drive), unsaved) << signal;  // kept only for unsaved work
        if (unsaved) {
            // The text was typed without a line end; the answer file is written in whole lines and
            // gains the CR LF.
            EXPECT_EQ(drive.get(paths::AnswerFile(ws->state.CurrentPicture)),
                      std::string("felig gepelt\r\n"));
        }
        ::signal(signal, SIG_DFL);
        // The drive outlives the window set, so the next pass starts a new program on whatever
        // this one left there.
        ws.reset();
    }
}

TEST_F(HandOverTest, UnsavedWorkIsAskedAboutFirst) {
    startProgram();
    unlock();
    QTest::keyClicks(ws->SzemAd->Edit1, "Anna");
    ASSERT_TRUE(ws->exam.modified());
    platform.threeWayAnswers = {Answer::Cancel};  // "Mégse": A stays whole
    ws->fomenu->HandOver({"_tan", kB});
    EXPECT_EQ(ws->exam.personal().name, "Anna");
    EXPECT_TRUE(ws->exam.modified());
    // Cancelling drops the command altogether. It does not wait for a later chance, which is why
    // kB is handed over again below.
    EXPECT_EQ(forms(), 0u);
    platform.threeWayAnswers = {Answer::No};  // "Nem": B whole
    ws->fomenu->HandOver({"_tan", kB});
    EXPECT_EQ(ws->exam.personal().name, "B\xE9la");
    EXPECT_FALSE(ws->exam.modified());
    EXPECT_EQ(forms(), 1u);
    const auto questions = platform.callsStartingWith("question3");
    ASSERT_EQ(questions.size(), 2u);
    // rfind with start position 0 can match at the very beginning alone, so comparing with 0 is a
    // prefix test.
    EXPECT_EQ(questions[0].rfind(hu("question3: Megnyitás előtt: "), 0), 0u) << questions[0];
    EXPECT_NE(questions[0].find(kB), std::string::npos);
}

TEST_F(HandOverTest, ANewExaminationHandedOverTakesTheSubjectFromTheSiblingProgram) {
    startProgram();
    unlock();
    drive.put(paths::SubjectImportFile, hu("kód=IMP7;\r\nnév=Import Ági;\r\n"));
    ws->fomenu->HandOver({"_tannew"});
    EXPECT_EQ(forms(), 1u);
    EXPECT_EQ(ws->exam.personal().name, hu("Import Ági"));
    EXPECT_EQ(ws->exam.personal().code, "IMP7");
    // The import file is used up by the reading, so a later start cannot bring in the same subject
    // again.
    EXPECT_FALSE(drive.has(paths::SubjectImportFile));
}

// Runs work on another thread while this one keeps the owner's event loop turning, as another process would.
template <class Work>
void BesideTheEventLoop(Work work) {
    // Atomic because one thread writes it while the other polls it.
    std::atomic<bool> done = false;
    // The lambda holds references to locals of this function, which is sound because the thread is
    // joined before they go. The flag is set last, so the loop cannot end before the work has.
    std::thread later([&] {
        work();
        done = true;
    });
    while (!done) QApplication::processEvents(QEventLoop::AllEvents, 10);
    later.join();
}

// Runs a later start's hand-over beside the owner's event loop.
HandOver HandOverFromAnotherThread(const platform::Drive& drive, std::vector<std::string> commandLine,
                                   std::chrono::milliseconds patience = kHandOverPatience) {
    // Written on the other thread and read after the join, which makes the plain variable
    // sufficient.
    HandOver result = HandOver::NoAnswer;
    BesideTheEventLoop([&] { result = HandToOwner(drive, commandLine, patience); });
    return result;
}

TEST_F(HandOverTest, ALaterStartHandsItsCommandLineToTheOwnerOverTheSocket) {
    startProgram();
    // With no owner there is no answer to wait for from this thread's event loop, so this call
    // needs no second thread.
    EXPECT_EQ(HandToOwner(drive, {}, 2s), HandOver::NoOwner);  // nobody holds the drive: take it
    const std::unique_ptr<DriveOwner> owner = DriveOwner::take(drive);
    ASSERT_TRUE(owner);
    ASSERT_TRUE(owner->listening());
    // The drive is held even against the same process: a second take gives null while the first
    // owner lives.
    EXPECT_FALSE(DriveOwner::take(drive));
    // Before the windows are there, what comes waits in the owner.
    EXPECT_EQ(HandOverFromAnotherThread(drive, {"_tan", kB}), HandOver::Delivered);
    ServeMainWindow(*owner, *ws);
    // Lets the command kept in the owner reach the still locked window; unlocking then opens it.
    QTest::qWait(50);
    unlock();
    EXPECT_EQ(ws->exam.personal().name, "B\xE9la");
    EXPECT_EQ(HandOverFromAnotherThread(drive, {"_tan", kC}), HandOver::Delivered);
    platform.onModal = [](ui::Form&) {};
    // Delivered means that the owner has the command, not that the file is already open, so the
    // name is polled for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ws->exam.personal().name == "Cili"; }, 2000));
}

// Sends bytes to the owner's socket beside its event loop, and gives back what it answers before it closes
// the connection ("(still open)" after it when it has not closed it within wait seconds).
std::string SendRaw(const platform::Drive& drive, const std::string& bytes, bool halfClose, int wait = 2) {
    std::string answer;
    BesideTheEventLoop([&] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Zeroed, which also supplies the terminating zero that the memcpy below does not copy.
        // The path must therefore be shorter than sun_path.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(OwnerSocketName(drive));
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        // Makes recv give up with EAGAIN after wait seconds, so a connection left open cannot hang
        // the test.
        const timeval limit{wait, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            // Ends the input for the owner while its answer can still be read. Without it the
            // owner has to judge by the bytes it got or by its own time limit.
            if (halfClose) ::shutdown(fd, SHUT_WR);
            char chunk[16];
            ssize_t n = 0;
            while ((n = ::recv(fd, chunk, sizeof chunk, 0)) > 0) answer.append(chunk, std::size_t(n));
            // A return of 0 is an orderly close. A reset, which can follow when the owner closes
            // with bytes still unread, counts as closed too, so just the timeout is marked.
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) answer += "(still open)";  // not a reset
        } else {
            // Differs from the empty answer the callers expect, so a failed connect cannot pass
            // for a silent close.
            answer = "no connection";
        }
        ::close(fd);
    });
    return answer;
}

TEST_F(HandOverTest, WhatIsNotACommandLineIsDroppedAndTheNextStartIsHeard) {
    startProgram();
    const std::unique_ptr<DriveOwner> owner = DriveOwner::take(drive);
    ASSERT_TRUE(owner && owner->listening());
    ServeMainWindow(*owner, *ws);
    using namespace std::string_literals;
    const std::string magic = "FKT1"s;
    // The rows show the layout: magic, a four-byte big-endian argument count, then a four-byte
    // length before the argument's bytes. 00 00 03 E8 is 1000; the third row promises 0x10 = 16
    // bytes, sends 4 and ends. The s suffix keeps the zero bytes, at which a plain literal would
    // be cut off.
    const struct {
        std::string bytes;
        bool halfClose;
    } faults[] = {
        {"FKT2"s + "\0\0\0\0"s, false},                          // another magic number
        {magic + "\0\0\x03\xE8"s, false},                        // a thousand arguments
        {magic + "\0\0\0\x01"s + "\0\0\0\x10"s + "_tan", true},  // cut short
        {magic + "\0\0\0\x01"s + "\x7F\xFF\xFF\xFF"s + std::string(70 * 1024, 'x'), false},  // too long
    };
    // Empty means closed without an answer within the two seconds.
    for (const auto& fault : faults) EXPECT_EQ(SendRaw(drive, fault.bytes, fault.halfClose), "");
    EXPECT_EQ(HandOverFromAnotherThread(drive, {"_tan", kB}), HandOver::Delivered);
    unlock();
    EXPECT_EQ(ws->exam.personal().name, "B\xE9la");
    // One form for the one good command: none of the dropped messages left anything waiting behind
    // the password.
    EXPECT_EQ(forms(), 1u);
}

TEST_F(HandOverTest, APeerThatSendsNothingIsClosedAndTheNextStartIsHeard) {
    startProgram();
    const std::unique_ptr<DriveOwner> owner = DriveOwner::take(drive);
    ASSERT_TRUE(owner && owner->listening());
    ServeMainWindow(*owner, *ws);
    // Nothing is sent and the sending side stays open, so the owner can end this by its own time
    // limit alone. The 15 seconds must stay longer than that limit, or the answer would be "(still
    // open)".
    EXPECT_EQ(SendRaw(drive, "", false, 15), "");  // closed, long before the 15 s are up
    EXPECT_EQ(HandOverFromAnotherThread(drive, {"_tan", kB}), HandOver::Delivered);
}

TEST(DriveOwner, ARuntimeFolderTooLongForASocketGivesAShortPrivateOne) {
    test::TempDrive t;
    // A socket path has room for 108 bytes on Linux, so this one component of 120 already exceeds
    // it.
    const std::filesystem::path runtime = t.root() / std::string(120, 'r');
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.string()));
    // Asked for while the long folder is in force; the name is compared after the variable has
    // been put back.
    const QString name = OwnerSocketName(t);
    {
        const std::unique_ptr<DriveOwner> owner = DriveOwner::take(t);
        ASSERT_TRUE(owner);
        EXPECT_TRUE(owner->listening());
    }
    qputenv("XDG_RUNTIME_DIR", before);
    const std::string folder = "/tmp/fkt-" + std::to_string(::geteuid());
    EXPECT_TRUE(name.startsWith(QString::fromStdString(folder + "/fkt-"))) << name.toStdString();
    struct stat st {};
    // lstat does not follow a symbolic link, so a link standing at this name would be measured
    // itself and fail the mode check.
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
}

TEST(DriveOwner, AnOwnerThatNeverAnswersIsSaidAfterThePatience) {
    test::TempDrive t;
    const auto held = platform::DriveLock::tryAcquire(t);  // holds the drive, but listens nowhere
    ASSERT_TRUE(held);
    // Taken before the thread starts, so the measured time includes the whole wait. With just a
    // lower bound, a slow machine cannot fail the test.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(HandOverFromAnotherThread(t, {}, 500ms), HandOver::NoAnswer);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 500ms);
}

// The note a program on another computer (or through another mount) left in the lock file, renewed age ago.
void LeaveNote(const platform::Drive& drive, const platform::OwnerNote& note, std::chrono::seconds age) {
    const std::filesystem::path file = drive.hostPath(platform::DriveLockFile);
    // The temporary stream is closed at the end of this statement. That has to happen before the
    // time is set, since a later write would renew it.
    std::ofstream(file, std::ios::binary) << platform::FormatNote(note);  // in place, as a note is written
    const auto renewed = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - age);
    // The first entry is the access time, left alone; the second is the modification time, which
    // stands for the last renewal.
    const timespec times[2] = {{0, UTIME_OMIT}, {renewed, 0}};
    // In a helper a failed ASSERT returns from the helper and not from the calling test.
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

TEST(DriveOwner, ADriveInUseOnAnotherComputerIsRefusedAndADeadOnesOffered) {
    test::TempDrive t;
    test::FakePlatform platform;
    const platform::OwnerNote there{"rendelo-2", "other-boot", 4711, "anna", 1767540000};
    int status = 0;
    // At 40 seconds the note still counts as that of a running program and the drive is refused;
    // at 180 seconds, below, it is offered.
    LeaveNote(t, there, 40s);
    EXPECT_FALSE(TakeDriveOrHandOver(platform, t, {}, status));
    EXPECT_EQ(status, 1);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find(hu("Az FKT már fut ezen a meghajtón a(z) rendelo-2 gépen (")),
              std::string::npos);
    EXPECT_NE(platform.messages[0].find("anna"), std::string::npos);
    EXPECT_FALSE(DriveOwner::take(t));
    EXPECT_EQ(platform::ParseNote(t.get(platform::DriveLockFile)), there);  // untouched

    // This computer's running process, come through another mount: this test's own parent stands for it.
    platform::OwnerNote here = platform::NoteOfThisProcess();
    // The parent is certainly another process than this one and is running, while the rest of the
    // note is this computer's own.
    here.pid = ::getppid();
    LeaveNote(t, here, 5s);
    EXPECT_FALSE(TakeDriveOrHandOver(platform, t, {}, status));
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_NE(platform.messages[1].find(hu("vagyis ezen a gépen, a meghajtó egy másik útvonalán át")),
              std::string::npos);

    // Silent for three minutes: offered, and taken over only on "Igen".
    LeaveNote(t, there, 180s);
    // Used up in order: the first attempt gets "Nem" and must leave the note alone, the second
    // gets "Igen".
    platform.answers = {false, true};
    EXPECT_FALSE(TakeDriveOrHandOver(platform, t, {}, status));
    EXPECT_EQ(platform::ParseNote(t.get(platform::DriveLockFile)), there);
    auto owner = TakeDriveOrHandOver(platform, t, {}, status);
    ASSERT_TRUE(owner);
    const auto questions = platform.callsStartingWith("question: ");
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_NE(questions[0].find(hu("legutóbb a(z) rendelo-2 gépen futott az FKT")), std::string::npos);
    EXPECT_EQ(platform::ParseNote(t.get(platform::DriveLockFile))->pid, ::getpid());
    // Letting the owner go empties the lock file, so the next stage has to plant its old note
    // again.
    owner.reset();
    EXPECT_EQ(t.get(platform::DriveLockFile), "");  // cleared at the end

    // A third computer took the drive while the question was open: "Igen" no longer takes it.
    struct Meanwhile : test::FakePlatform {
        std::function<void()> during;
        // Runs the hook before giving the answer, which places the third computer's note between
        // the first look at the lock file and the "Igen". The note must be read again after the
        // question for this to be noticed.
        bool question(const std::string& text) override {
            during();
            return FakePlatform::question(text);
        }
    } slow;
    const platform::OwnerNote third{"rendelo-3", "third-boot", 99, "bea", 1767540000};
    slow.during = [&] { LeaveNote(t, third, 0s); };
    slow.answers = {true};
    LeaveNote(t, there, 180s);
    EXPECT_FALSE(TakeDriveOrHandOver(slow, t, {}, status));
    ASSERT_EQ(slow.messages.size(), 1u);
    EXPECT_NE(slow.messages[0].find(hu("Közben a(z) rendelo-3 gépen")), std::string::npos);
    EXPECT_EQ(platform::ParseNote(t.get(platform::DriveLockFile)), third);
}

TEST(DriveOwner, AnOwnerWhoseNoteAnotherComputerWroteOverAtTheSameMomentEnds) {
    test::TempDrive t;
    test::FakePlatform platform;
    const platform::OwnerNote there{"rendelo-2", "other-boot", 4711, "anna", 1767540000};
    {
        const auto owner = DriveOwner::take(t);
        ASSERT_TRUE(owner);
        owner->endIfTakenMeanwhile(platform);
        // Waits 300 ms beyond the settling time, so the check has run before its silence is
        // judged.
        QTest::qWait(static_cast<int>(kClaimSettles.count()) + 300);
        EXPECT_TRUE(platform.calls.empty());  // its own note still there: it stays
    }
    // Possible because the first owner was released at the end of the block above.
    const auto owner = DriveOwner::take(t);
    ASSERT_TRUE(owner);
    owner->endIfTakenMeanwhile(platform);
    // Written after the check was started, so it is found just if the note is read once the
    // settling time has passed.
    LeaveNote(t, there, 0s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !platform.callsStartingWith("quit").empty(); }, 5000));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find(hu("Ugyanebben a pillanatban a(z) rendelo-2 gépen")),
              std::string::npos);
}

TEST(DriveOwner, OneDriveOneSocketWhateverItsSpelling) {
    test::TempDrive a, b;
    const std::filesystem::path link = b.root() / "a-masik-neven";
    std::filesystem::create_directory_symlink(a.root(), link);
    EXPECT_EQ(OwnerSocketName(a), OwnerSocketName(platform::Drive(link)));
    // Goes into kelmar and back out: a different spelling of the same root folder, as the link
    // above is a different name for it.
    EXPECT_EQ(OwnerSocketName(a), OwnerSocketName(platform::Drive(a.root() / "kelmar" / "..")));
    EXPECT_NE(OwnerSocketName(a), OwnerSocketName(b));
}

}  // namespace
}  // namespace fkt
