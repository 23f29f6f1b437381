/*
 * Drives the main window through its menus, password field and close handling, and checks what the
 * rest of the program does in response. startProgram() has to run before ws is used, and unlock()
 * before the menus are enabled. The platform object is scripted in advance through answers,
 * fileChoices and onModal, and afterwards shows in calls, messages and dialogs what the program
 * asked for. Files go through drive, so a test can prepare input there and read back what was
 * written. Where earlier steps may have left calls behind, the record is cleared before the exact
 * list is compared.
 */
#include "shell/fo_menu.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "marking/exam_file.h"
#include "marking/jelol.h"
#include "personal/kalendar.h"
#include "personal/szem_ad.h"
#include "personal/vv.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "results/eredmeny.h"
#include "shell/keves.h"
#include "support/app_fixture.h"
#include "ui/text.h"

namespace fkt {
namespace {

using test::AppTest;

// Window titles and menu texts are QStrings, so the UTF-8 literals have to be decoded before
// comparison. Texts recorded by the platform are std::strings and go through hu() instead.
QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class MainWindowTest : public AppTest {};

// The table is matched with ws->windows() by position, so its order is part of what is checked: a
// window added or moved in that list needs the same change here. Captions are compared as they
// stand after start-up, before any menu has been used.
TEST_F(MainWindowTest, CreatesTheWindowsWithTheirNamesCaptionsAndKinds) {
    startProgram();
    struct Row {
        const char* object;
        const char* caption;
        ui::FormKind kind;
    } rows[] = {
        {"fomenu", "Kelmar FKT", ui::FormKind::Main},
        // the picture viewer's creation has gone to picture 1
        {"valasz", "A(z) 1. képre adott válasz", ui::FormKind::StaysOnTop},
        {"Jeloles", "A felvett vizsgálat jelölése", ui::FormKind::StaysOnTop},
        {"InfoKeret", "Segítség a jelölések használatához", ui::FormKind::StaysOnTop},
        {"Peldatar", "Példa az aktuális képhez és jelhez", ui::FormKind::StaysOnTop},
        {"SzemAd", "FKT személyi adatok", ui::FormKind::StaysOnTop},
        {"HelpAblak", "", ui::FormKind::StaysOnTop},
        {"VV_lista", "Vizsgálatvezetők listájának módosítása", ui::FormKind::StaysOnTop},
        {"Kalend", "Naptár", ui::FormKind::StaysOnTop},
        {"Rovid_inf", "Rövid információ az eredménylap objektumairól", ui::FormKind::StaysOnTop},
        {"Eredm", "FKT eredmények", ui::FormKind::StaysOnTop},
        {"Minos_elemz", "A FKT válaszok minőségi elemzése", ui::FormKind::StaysOnTop},
        {"FKTjkv", "FKT jegyzőkönyv", ui::FormKind::Ordinary},
        {"Notesz", "Notesz", ui::FormKind::StaysOnTop},
        {"vv_instr", "Instrukció a vizsgált személynek", ui::FormKind::StaysOnTop},
        {"JelCsere", "Törlés", ui::FormKind::Dialog},
        {"KevesValasz", "Kevés a lejelölt válasz!!!", ui::FormKind::Dialog},
        {"KepForm", "A vizsgálat képei", ui::FormKind::StaysOnTop},
        {"AboutForm", "a program névjegye", ui::FormKind::Dialog},
        {"PwForm", "program-jelszó változtatás", ui::FormKind::Dialog},
        {"Archivum", "FKT archívum", ui::FormKind::StaysOnTop},
    };
    const std::vector<ui::Form*> windows = ws->windows();
    // An ASSERT, because the loop below indexes rows with the position in windows; with more
    // windows than rows it would read past the end of the table.
    ASSERT_EQ(windows.size(), std::size(rows));
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const Row& r = rows[i];
        ui::Form* w = windows[i];
        EXPECT_EQ(w->objectName(), r.object);
        EXPECT_EQ(w->windowTitle(), q(r.caption)) << r.object;
        EXPECT_EQ(w->style().kind, r.kind) << r.object;
        // Starting the program creates the windows without showing them, and this holds for the
        // main window too. Later tests therefore ask isVisibleTo() about the main window's
        // children.
        EXPECT_FALSE(w->isVisible()) << r.object;
        // Floating windows and dialogs belong to the main window and stay above it; an ordinary window
        // has no owner, so others may cover it.
        QWidget* expectedOwner = r.kind == ui::FormKind::StaysOnTop || r.kind == ui::FormKind::Dialog
                                     ? static_cast<QWidget*>(ws->fomenu)
                                     : nullptr;
        // The calendar and the list editor belong to the personal-data form, which may run modally.
        if (w == ws->Kalend || w == ws->VV_lista) expectedOwner = ws->SzemAd;
        EXPECT_EQ(w->parentWidget(), expectedOwner) << r.object;
        if (r.kind == ui::FormKind::StaysOnTop) {
            EXPECT_EQ(w->windowType(), Qt::Tool) << r.object;
        }
    }
}

// Object names, captions, the order within the menus and the locked state are checked together.
// The action table proves that each member points to the action with the expected name, which the
// name lists further down rely on.
TEST_F(MainWindowTest, MenusAreTheTableAndLockedUntilThePassword) {
    startProgram();
    Tfomenu& m = *ws->fomenu;
    struct Item {
        QAction* action;
        const char* object;
        const char* caption;
    } items[] = {
        {m.jvizsglat1, "jvizsglat1", "Új vizsgálat"},
        {m.Ment1, "Ment1", "Mentés"},
        {m.MentsEXCELhez1, "MentsEXCELhez1", "Mentés EXCEL-hez"},
        {m.Betlt1, "Betlt1", "Megnyitás"},
        {m.Archivum1, "Archivum1", "Archívum"},
        {m.Ablakkonfigurcimentse1, "Ablakkonfigurcimentse1", "Ablakkonfiguráció mentése"},
        {m.BiztonsagiMentes1, "BiztonsagiMentes1", "Biztonsági mentés…"},
        {m.Visszaallitas1, "Visszaallitas1", "Visszaállítás…"},
        {m.KIlp1, "KIlp1", "Kilép"},
        {m.Szemadatok1, "Szemadatok1", "Szem. adatok"},
        {m.Felvtel1, "Felvtel1", "Felvétel"},
        {m.Jells1, "Jells1", "Jelölés"},
        {m.Eredmnyek1, "Eredmnyek1", "Eredmények"},
        {m.Kszjegyzknyv1, "Kszjegyzknyv1", "Kész jegyzőkönyv"},
        {m.Minsgielemzs1, "Minsgielemzs1", "Minőségi elemzés"},
        {m.Jelszmdosts1, "Jelszmdosts1", "Jelszó módosítás"},
        {m.Dominelrend1, "Dominelrend1", "Útmutató a FKT alkalmazásához"},
        {m.Ajells1, "Ajells1", "A jelölés"},
        {m.Feldolgozs1, "Feldolgozs1", "Feldolgozás"},
        {m.Azeredmnyekrtelmezse1, "Azeredmnyekrtelmezse1", "Az eredmények értelmezése"},
        {m.AFKTszituciselemzse1, "AFKTszituciselemzse1", "A FKT szituációs elemzése"},
        {m.vekmlva1, "vekmlva1", "Évek múlva"},
        {m.Notesz1, "Notesz1", "Notesz"},
        {m.Aprogramnvjegye1, "Aprogramnvjegye1", "A program névjegye"},
    };
    for (const auto& i : items) {
        EXPECT_EQ(i.action->objectName(), i.object);
        EXPECT_EQ(i.action->text(), q(i.caption));
    }
    // Joins a menu's entries into one string, so that a single comparison covers both content and
    // order. Separators get a leading "-": the separator N4 appears as "-N4" and cannot be taken
    // for a command.
    auto names = [](QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions())
            out << (a->isSeparator() ? "-" + a->objectName() : a->objectName());
        return out.join(' ');
    };
    EXPECT_EQ(names(m.nn1),
              "jvizsglat1 -N4 Ment1 MentsEXCELhez1 -N3 Betlt1 Archivum1 -N1 Ablakkonfigurcimentse1 -N8 "
              "BiztonsagiMentes1 Visszaallitas1 -N2 KIlp1");
    EXPECT_EQ(names(m.Vizsglat1), "Szemadatok1 -N5 Felvtel1 Jells1 Eredmnyek1 Kszjegyzknyv1 Minsgielemzs1");
    EXPECT_EQ(names(m.Ablakok),
              "Dominelrend1 Ajells1 Feldolgozs1 Azeredmnyekrtelmezse1 AFKTszituciselemzse1 vekmlva1 -N6 "
              "Notesz1 -N7 "
              "Aprogramnvjegye1");
    EXPECT_EQ(m.nn1->title(), "&File");
    EXPECT_EQ(m.Vizsglat1->title(), q("&Vizsgálat"));
    EXPECT_EQ(m.Belltsok1->title(), q("Beállítások"));
    EXPECT_EQ(m.Ablakok->title(), q("&Súgó"));
    // These four act as switches for the program's modes, and none of them is on until the user
    // has chosen one.
    for (QAction* a : {m.Felvtel1, m.Jells1, m.Eredmnyek1, m.Minsgielemzs1}) {
        EXPECT_TRUE(a->isCheckable());
        EXPECT_FALSE(a->isChecked());
    }

    for (QMenu* menu : {m.nn1, m.Vizsglat1, m.Belltsok1, m.Ablakok})
        EXPECT_FALSE(menu->menuAction()->isEnabled());
    // An action has an enabled flag of its own, separate from that of the menu holding it. Betlt1
    // is therefore checked by itself, here and again after unlocking.
    EXPECT_FALSE(m.Betlt1->isEnabled());
    // isVisibleTo() tells whether the panel would show if the main window did. Plain isVisible()
    // would be false before and after unlocking, as the window itself has not been shown.
    EXPECT_TRUE(m.Panel1->isVisibleTo(&m));
    EXPECT_EQ(m.Edit1->echoMode(), QLineEdit::Password);
    unlock();
    for (QMenu* menu : {m.nn1, m.Vizsglat1, m.Belltsok1, m.Ablakok})
        EXPECT_TRUE(menu->menuAction()->isEnabled());
    EXPECT_TRUE(m.Betlt1->isEnabled());
    EXPECT_FALSE(m.Panel1->isVisibleTo(&m));
}

// The lock compares the whole content of the field after each key, with no Return or button
// needed. Five of the six digits leave it locked, and the sixth opens it.
TEST_F(MainWindowTest, TheLockMatchesOnEveryKeystroke) {
    startProgram();
    Tfomenu& m = *ws->fomenu;
    QTest::keyClicks(m.Edit1, "12345");
    EXPECT_TRUE(m.IsLocked());
    QTest::keyClicks(m.Edit1, "6");  // the keystroke that completes it
    EXPECT_FALSE(m.IsLocked());

    startProgram();
    // Having the password somewhere in the text is not enough. Home and Delete then remove the
    // leading 0, which leaves exactly "123456", so a deletion can unlock just as typing can.
    QTest::keyClicks(ws->fomenu->Edit1, "0123456");  // contains the password
    EXPECT_TRUE(ws->fomenu->IsLocked());
    QTest::keyClick(ws->fomenu->Edit1, Qt::Key_Home);
    QTest::keyClick(ws->fomenu->Edit1, Qt::Key_Delete);
    EXPECT_FALSE(ws->fomenu->IsLocked());
    // Wrong content in the field is passed over silently; no message is raised while the user is
    // still typing.
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(MainWindowTest, AStoreWithoutAPasswordKeepsTheProgramLocked) {
    // Two lines are too few to reach the line that holds the password, which the password dialog's
    // tests find at index 19. The program must still start, report the file once, and then refuse
    // even the password that normally opens it.
    platform::writeLines(drive, "c:\\kelmar\\fkt\\standard.dat", {"only", "two lines"});
    startProgram();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find("standard.dat"), std::string::npos);
    QTest::keyClicks(ws->fomenu->Edit1, "123456");
    EXPECT_TRUE(ws->fomenu->IsLocked());
}

// The form opens for exactly one argument spelled "_tannew". An extra argument, "_tan" without a
// file name, capitals, or no argument at all leave the program to start as usual.
TEST_F(MainWindowTest, StartCommandsRunOnceRightAfterUnlocking) {
    struct Case {
        std::vector<std::string> args;
        bool opensForm;
    } cases[] = {
        {{"_tannew"}, true}, {{"_tannew", "x"}, false}, {{"_tan"}, false}, {{"_TANNEW"}, false}, {{}, false},
    };
    for (const auto& c : cases) {
        platform.calls.clear();
        startProgram(c.args);
        // The command has to wait for the password: before unlock() no modal window may have been
        // run.
        EXPECT_TRUE(platform.callsStartingWith("modal:").empty());
        unlock();
        EXPECT_EQ(platform.callsStartingWith("modal: SzemAd").size(), c.opensForm ? 1u : 0u)
            << (c.args.empty() ? "" : c.args[0]);
        // Unlocking is noticed in the handler that runs on each keystroke, so one more key shows
        // that the start command is not carried out a second time. The count stays at 1 for
        // "_tannew" and at 0 for the others.
        QTest::keyClicks(ws->fomenu->Edit1, "7");  // nothing more happens after unlocking
        EXPECT_EQ(platform.callsStartingWith("modal: SzemAd").size(), c.opensForm ? 1u : 0u);
    }
}

TEST_F(MainWindowTest, TanStartReadsTheFileWithoutSettingTheProposedName) {
    MarkingGrid marks;
    marks.setCell(1, 3, "EV");
    PersonalData p;
    // Strings in the program's data are bytes in code page 1250, where C9 is "É". The hex escape
    // ends at "v" because that is no hex digit; a letter from a to f in its place would be
    // swallowed by the escape.
    p.name = "Teszt \xC9va";
    p.sex = Sex::Female;
    // The answer to picture 3 must exist before the examination file is written, so that it is
    // packed into it. It is emptied afterwards, so finding the text again at the end proves that
    // it came out of eva.fkt.
    platform::writeFile(drive, "c:\\kelmar\\fkt\\aktualis\\3.val", "k\xE9s\xF5n\r\n");
    WriteExaminationFile(drive, "c:\\kelmar\\fkt\\archivum\\eva.fkt", p, marks);
    platform::writeFile(drive, "c:\\kelmar\\fkt\\aktualis\\3.val", {});

    startProgram({"_tan", "c:\\kelmar\\fkt\\archivum\\eva.fkt"});
    // The file named on the command line is not read before the password has been given; until
    // then the marks are empty.
    EXPECT_EQ(ws->exam.marks().cell(1, 3), "");
    unlock();
    EXPECT_EQ(platform.callsStartingWith("modal: SzemAd").size(), 1u);
    EXPECT_EQ(ws->exam.marks().cell(1, 3), "EV");
    EXPECT_EQ(ws->exam.personal().name, "Teszt \xC9va");
    EXPECT_EQ(ws->exam.personal().code, "EVA");
    EXPECT_EQ(ws->exam.personal().sex, Sex::Female);
    EXPECT_EQ(drive.get("c:\\kelmar\\fkt\\aktualis\\3.val"), "k\xE9s\xF5n\r\n");
    // The examination is loaded, yet no current file name is set, unlike what one might expect
    // after opening a file.
    EXPECT_EQ(ws->exam.CurrentExamFile(), "");
    EXPECT_EQ(ws->exam.marks().cell(6, 3), "");  // the GCR waits for the marking window's activation
}

// Marks pictures 1..count with one code each.
void markPictures(MarkingGrid& g, int count) {
    for (int p = 1; p <= count; ++p) g.setCell(1, p, "EV");
}

// The limit is tested from both sides: 17 counted pictures are refused, and one more mark on
// picture 18 lets the results open.
TEST_F(MainWindowTest, ResultsNeedEighteenMarkedPictures) {
    startProgram();
    unlock();
    Tfomenu& m = *ws->fomenu;
    markPictures(ws->exam.marks(), 17);
    ws->exam.marks().setCell(4, 18, "(NE)");  // a parenthesised mark alone does not count
    // Marking mode is switched on first, so that the refusal can be shown to leave the earlier
    // mode in place instead of merely leaving nothing checked.
    m.Jells1->trigger();
    ASSERT_TRUE(m.Jells1->isChecked());
    platform.calls.clear();
    // The handler has to be in place before the trigger, since the modal dialog runs inside that
    // call and would otherwise have nobody to close it.
    platform.onModal = [](ui::Form& dialog) {  // "Rendben" is the default button: Return closes the dialog
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    };
    m.Eredmnyek1->trigger();
    platform.onModal = nullptr;
    EXPECT_EQ(platform.calls, std::vector<std::string>{"modal: KevesValasz"});
    EXPECT_EQ(ws->KevesValasz->firstLine(), hu("Kevés a lejelölt válasz, mindössze 17."));
    EXPECT_TRUE(m.Jells1->isChecked());
    EXPECT_FALSE(m.Eredmnyek1->isChecked());
    EXPECT_FALSE(ws->Eredm->isVisible());
    // The quality analysis sits behind the same limit. Its action is checkable, so the refusal
    // also has to leave the tick off.
    m.Minsgielemzs1->trigger();
    EXPECT_FALSE(m.Minsgielemzs1->isChecked());

    // Picture 18 now has a plain mark beside the parenthesised one, in a column different from
    // that of the other 17. That brings the count to 18.
    ws->exam.marks().setCell(3, 18, "KE");
    m.Eredmnyek1->trigger();
    EXPECT_TRUE(ws->Eredm->isVisible());
    EXPECT_TRUE(m.Eredmnyek1->isChecked());
    EXPECT_FALSE(m.Jells1->isChecked());
}

TEST_F(MainWindowTest, ExitAsksTwiceAndSavesOnlyWhenUnlocked) {
    startProgram();
    // Answers are used up in the order of the questions. After a No, close() returns false and
    // neither the save question nor "quit" follows.
    platform.answers = {false};  // "Ki akar lépni?" No
    EXPECT_FALSE(ws->fomenu->close());
    EXPECT_EQ(platform.calls, std::vector<std::string>{hu("question: Ki akar lépni a FKT programból?")});

    platform.calls.clear();
    platform.answers = {true};  // locked: no save question, and the program ends
    EXPECT_TRUE(ws->fomenu->close());
    EXPECT_EQ(platform.calls,
              (std::vector<std::string>{hu("question: Ki akar lépni a FKT programból?"), "quit"}));

    startProgram();
    unlock();
    platform.calls.clear();
    // The first answer is for leaving, the second for saving. Once unlocked there may be work to
    // keep, so the second question appears only in that state.
    platform.answers = {true, true};
    platform.fileChoices = {std::nullopt};  // the save dialog cancelled: the program still ends
    EXPECT_TRUE(ws->fomenu->close());
    EXPECT_EQ(platform.calls,
              (std::vector<std::string>{hu("question: Ki akar lépni a FKT programból?"),
                                        hu("question: El akarja menteni az aktuális vizsgálatot?"),
                                        "save: ", "quit"}));

    startProgram();
    unlock();
    platform.calls.clear();
    // Leaving is confirmed but saving declined, so the file dialog must not open at all.
    platform.answers = {true, false};
    EXPECT_TRUE(ws->fomenu->close());
    EXPECT_TRUE(platform.callsStartingWith("save:").empty());
}

TEST_F(MainWindowTest, ExportWritesTheFiguresOfTheCurrentMarks) {
    startProgram();
    unlock();
    // Right after start-up nothing is marked: eighteen zeros, and the GCR T-score of a total of 0 for the
    // sex, as the marking window shows it ("T= 12" for a man, "T= 10" for a woman).
    ws->exam.personal().name = "Els\xF5";
    // Both exports choose the same file. The second must append its line and not replace the
    // first, which is why the expected content holds two records. Only the sex differs between
    // them, so the last figure alone changes, from 12 to 10.
    platform.fileChoices = {"c:\\kelmar\\fkt\\excel\\elso.txt", "c:\\kelmar\\fkt\\excel\\elso.txt"};
    ws->fomenu->MentsEXCELhez1->trigger();
    ws->exam.personal().sex = Sex::Female;
    ws->fomenu->MentsEXCELhez1->trigger();
    // Set back to male because the T-score of 82 expected further down is the one for a man.
    ws->exam.personal().sex = Sex::Male;
    EXPECT_EQ(drive.get("c:\\kelmar\\fkt\\excel\\elso.txt"),
              "Els\xF5;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;12;\r\n"
              "Els\xF5;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;10;\r\n");
    // Forgets the dialogs of the two earlier exports, so that at(0) below is the one opened for
    // "Nagy".
    platform.dialogs.clear();
    // The sheet was never shown for these marks: the export computes them itself.
    for (int p = 1; p <= 18; ++p) ws->exam.marks().setCell(MarkColumn::OD, p, "EV");
    ws->exam.personal().name = "Nagy";
    platform.fileChoices = {"c:\\kelmar\\fkt\\excel\\Noname.txt"};
    ws->fomenu->MentsEXCELhez1->trigger();
    const ui::FileDialogOptions& o = platform.dialogs.at(0);
    EXPECT_EQ(o.title, hu("FKT eredmények EXCEL-hez"));
    EXPECT_EQ(o.filter, hu("DOS szövegfile EXCEL-hez|*.txt"));
    EXPECT_EQ(o.defaultExt, "txt");
    EXPECT_EQ(o.fileName, "Noname");
    EXPECT_EQ(o.initialDir, "c:\\kelmar\\fkt\\excel");
    const std::string line = drive.get("c:\\kelmar\\fkt\\excel\\Noname.txt");
    EXPECT_EQ(line.substr(0, 8), "Nagy;82;");  // T_EV of 18 for a man
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
}

}  // namespace
}  // namespace fkt
