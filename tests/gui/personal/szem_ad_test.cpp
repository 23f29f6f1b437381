#include "personal/szem_ad.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <filesystem>

#include "marking/exam_file.h"
#include "model/paths.h"
#include "personal/code_name.h"
#include "personal/kalendar.h"
#include "personal/vv.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "shell/fo_menu.h"
#include "support/app_fixture.h"
#include "ui/text.h"

namespace fkt {
namespace {

using test::AppTest;

const std::string kArchive = "c:\\kelmar\\fkt\\archivum\\";
const std::string kImportFile = "c:\\kelmar\\tanacsos\\aktualis\\aktualis.dat";

// Types any text, accented letters included, one key event a character as the keyboard sends them.
void typeText(QWidget* w, const QString& text) {
    for (char32_t c : text.toUcs4()) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUcs4(&c, 1));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString::fromUcs4(&c, 1));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

class PersonalFormTest : public AppTest {
protected:
    TSzemAd& form() { return *ws->SzemAd; }

    // Shows the form as "Szem. adatok" does and makes it the active window.
    void open() {
        form().show();
        test::activate(form());
    }

    void typeCode(const std::string& cp1250) {
        form().Edit4->clear();
        typeText(form().Edit4, ui::toQt(cp1250));
    }

    std::string caption() { return form().caption(); }
    bool lampShown() { return !form().Shape1->isHidden(); }
};

// Every control lies whole inside its parent and clear of the others beside it, so that none is cut off or
// covered; the captions are the form's own, and the form starts empty with the sex male.
TEST_F(PersonalFormTest, TheControlsFitTheFormAndCarryItsCaptions) {
    startProgram();
    TSzemAd& f = form();
    const QWidget* controls[] = {f.Label1,    f.Label2,    f.Label3,       f.Label4,       f.Label5,
                                 f.Label6,    f.Edit1,     f.Edit2,        f.Edit3,        f.Edit4,
                                 f.Shape1,    f.GroupBox2, f.RadioButton1, f.RadioButton2, f.ComboBox1,
                                 f.ComboBox2, f.Panel1,    f.BitBtn1,      f.BitBtn2};
    for (const QWidget* a : controls) {
        const std::string name = a->objectName().toStdString();
        EXPECT_TRUE(a->parentWidget()->rect().contains(a->geometry())) << name;
        for (const QWidget* b : controls)
            if (a != b && a->parentWidget() == b->parentWidget()) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << name << " and " << b->objectName().toStdString();
            }
    }
    EXPECT_EQ(f.BitBtn1->text(), QString::fromUtf8("rendben"));
    EXPECT_EQ(f.BitBtn2->text(), QString::fromUtf8("&súgó"));
    EXPECT_EQ(f.GroupBox2->title(), "Neme");
    EXPECT_EQ(f.RadioButton1->text(), QString::fromUtf8("férfi"));
    EXPECT_EQ(f.RadioButton2->text(), QString::fromUtf8("nő"));
    EXPECT_TRUE(f.RadioButton1->isChecked());
    EXPECT_EQ(f.Label1->text(), QString::fromUtf8("A Vsz. kódja:"));
    EXPECT_EQ(f.Label6->text(), QString::fromUtf8("A vizsg. időpontja:"));
    EXPECT_EQ(f.Panel1->palette().color(QPalette::Window), QColor(238, 225, 200));
    EXPECT_EQ(f.Timer1->interval(), 100);
    for (DropDownList* list : {f.ComboBox1, f.ComboBox2}) {
        EXPECT_EQ(list->currentText(), QString::fromUtf8("válasszon a listából"));
        EXPECT_EQ(list->lineEdit()->placeholderText(), "");
    }
    EXPECT_EQ(ws->exam.personal().examiner, "");
    EXPECT_EQ(ws->exam.personal().schooling, "");
    EXPECT_EQ(f.size(), QSize(390, 322));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(PersonalFormTest, AnArchivedCodeBlinksTheLampAndTheCaption) {
    drive.put(kArchive + "ABC.fkt", "");
    startProgram();
    open();
    EXPECT_TRUE(form().Timer1->isActive());
    form().Timer1->stop();  // the ticks are driven by hand below
    typeCode("abc");
    EXPECT_EQ(form().Edit4->text(), "ABC");
    EXPECT_EQ(ws->exam.personal().code, "ABC");
    EXPECT_TRUE(lampShown());
    const std::string warning = hu("felülírásra kerül: ABC.fkt");
    EXPECT_EQ(caption(), warning);

    using L = Lamp::Look;
    struct Tick {
        L look;
        std::string caption;
    } ticks[] = {{L::Circle, warning}, {L::Square, ""},      {L::Circle, ""},
                 {L::Square, warning}, {L::Circle, warning}, {L::Square, ""}};
    ASSERT_EQ(form().Shape1->look(), L::Square);
    for (const auto& t : ticks) {
        form().Timer1Timer();
        EXPECT_EQ(form().Shape1->look(), t.look);
        EXPECT_EQ(caption(), t.caption);
    }

    QTest::keyClicks(form().Edit4, "D");  // one more character ends the warning
    EXPECT_FALSE(lampShown());
    form().Timer1Timer();  // to a circle
    EXPECT_EQ(caption(), "");
    form().Timer1Timer();  // to a square
    EXPECT_EQ(caption(), hu("FKT személyi adatok"));

    QTest::keyClick(form().Edit4, Qt::Key_Backspace);
    EXPECT_TRUE(lampShown());
    test::activate(*ws->fomenu);
    test::activate(form());  // a new activation hides the lamp until the code changes again
    EXPECT_FALSE(lampShown());
}

TEST_F(PersonalFormTest, TheWarningKnowsTheArchiveAsItWasAtTheFirstActivation) {
    for (const std::string& name :
         {std::string("abc.fkt"), hu("ábel.fkt"), std::string("x.y.fkt"), std::string("notes.txt")})
        drive.put(kArchive + name, "");
    startProgram();
    open();
    drive.put(kArchive + "NEW.fkt", "");  // saved after the first activation
    test::activate(*ws->fomenu);
    test::activate(form());
    struct Case {
        std::string typed, field;
        bool warns;
    } cases[] = {
        {"abc", "ABC", true},
        {hu("ábel"), hu("ÁBEL"), false},  // accented letters are upper-cased in the
                                          // code, never in the name
        {"x.y", "X.Y", true},             // saving X.Y replaces x.y.fkt
        {"x", "X", true},                 // the part before the first point
        {"x.", "X.", false},
        {"notes", "NOTES", false},
        {"new", "NEW", false},
    };
    for (const auto& c : cases) {
        typeCode(c.typed);
        EXPECT_EQ(ui::fromQt(form().Edit4->text()), c.field);
        EXPECT_EQ(lampShown(), c.warns) << c.field;
    }
}

TEST_F(PersonalFormTest, TheCodeFieldLeavesOutWhatAFileNameCannotHold) {
    startProgram();
    open();
    typeCode("..\\a/b:c*?\"<>|d.e");
    EXPECT_EQ(form().Edit4->text(), "ABCD.E");
    EXPECT_EQ(ws->exam.personal().code, "ABCD.E");
    EXPECT_EQ(platform.beeps, 11);  // one for every character left out, the two leading points included
    EXPECT_NE(ui::fromQt(form().Edit4->toolTip()).find(std::string(kForbiddenInCode)), std::string::npos);

    platform.beeps = 0;
    typeCode(hu("kovács ödön"));
    EXPECT_EQ(ui::fromQt(form().Edit4->text()), hu("KOVÁCS ÖDÖN"));
    EXPECT_EQ(platform.beeps, 0);

    ws->exam.personal().code = "..\\..\\x";  // as a file name or the sibling program may give it
    form().ShowPersonalData();
    EXPECT_EQ(form().Edit4->text(), "x");
    EXPECT_EQ(ws->exam.personal().code, "x");
    ws->exam.personal().code = "..x";
    form().ShowPersonalData();  // the field already shows it: the value is cleaned all the same
    EXPECT_EQ(ws->exam.personal().code, "x");
}

TEST_F(PersonalFormTest, ValuesFollowTheirFieldsAndTheSexIsTakenAtRendben) {
    startProgram();
    open();
    TSzemAd& f = form();
    typeText(f.Edit1, QString::fromUtf8("Kovács Éva"));
    QTest::keyClicks(f.Edit2, "1990.01.02.");
    f.Edit3->setText("2024.03.05.");
    f.ComboBox2->showPopup();
    f.ComboBox2->hidePopup();
    f.ComboBox2->setCurrentIndex(1);
    f.ComboBox1->lineEdit()->selectAll();  // over the starting text
    QTest::keyClicks(f.ComboBox1->lineEdit(), "dr. X");
    f.RadioButton2->click();
    PersonalData& p = ws->exam.personal();
    EXPECT_EQ(p.name, hu("Kovács Éva"));
    EXPECT_EQ(p.birthDate, "1990.01.02.");
    EXPECT_EQ(p.examDate, "2024.03.05.");
    EXPECT_EQ(p.schooling, hu("gimnázium"));
    EXPECT_EQ(p.examiner, "dr. X");
    EXPECT_EQ(p.sex, Sex::Male);  // not before "rendben"
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(p.sex, Sex::Female);
    EXPECT_FALSE(f.isVisible());

    p = PersonalData{"N", "kod", "B", "S", "D", "E", Sex::Male};
    f.ShowPersonalData();
    EXPECT_EQ(f.Edit1->text(), "N");
    EXPECT_EQ(f.Edit4->text(), "kod");  // a code the program sets stands as it is
    EXPECT_EQ(f.Edit2->text(), "B");
    EXPECT_EQ(f.Edit3->text(), "D");
    EXPECT_EQ(f.ComboBox2->currentText(), "S");
    EXPECT_EQ(f.ComboBox1->currentText(), "E");
    EXPECT_TRUE(f.RadioButton1->isChecked());
}

TEST_F(PersonalFormTest, NewExaminationOpensTheFormModallyAndRendbenProposesTheArchiveName) {
    startProgram();
    unlock();
    bool shownModally = false;
    platform.onModal = [&](ui::Form& modal) {
        shownModally = &modal == &form();
        QTest::mouseClick(form().BitBtn1, Qt::LeftButton);
        EXPECT_FALSE(form().isVisible());
    };
    ws->fomenu->jvizsglat1->trigger();
    EXPECT_TRUE(shownModally);
    EXPECT_EQ(ws->exam.CurrentExamFile(), "c:\\kelmar\\fkt\\archivum\\");  // the empty code

    platform.onModal = [&](ui::Form&) {
        typeCode("kv12");
        form().BitBtn1Click();
    };
    ws->fomenu->jvizsglat1->trigger();
    EXPECT_EQ(ws->exam.CurrentExamFile(), "c:\\kelmar\\fkt\\archivum\\KV12");
}

TEST_F(PersonalFormTest, TannewStartImportsTheSubjectAndDeletesTheFile) {
    drive.put(kArchive + "KV12.fkt", "");
    struct Case {
        std::vector<std::string> args;
        std::string file;
        std::string name;  // empty: nothing imported
        bool male;
    } cases[] = {
        {{"_tannew"},
         hu("kód=kv12;\r\nnév=Kovács; Éva;\r\nszül=1990.01.02.;\r\nnem=2;\r\n"),
         hu("Kovács; Éva"),
         false},
        {{"_tannew"}, hu("név=Kiss Péter;\r\nnem=1;\r\nnem=2;\r\n"), hu("Kiss Péter"), true},
        {{"_tannew"}, hu("név=Kiss Péter;\r\n"), hu("Kiss Péter"), false},  // no "nem" line: "nő"
        {{"_tannew", "x"}, hu("név=Kiss Péter;\r\nnem=2;\r\n"), "", true},
        {{}, hu("név=Kiss Péter;\r\nnem=2;\r\n"), "", true},
    };
    for (const auto& c : cases) {
        drive.put(kImportFile, c.file);
        startProgram(c.args);
        open();
        EXPECT_EQ(drive.has(kImportFile), c.name.empty());
        EXPECT_EQ(ui::fromQt(form().Edit1->text()), c.name);
        EXPECT_EQ(ws->exam.personal().name, c.name);
        EXPECT_EQ(form().RadioButton1->isChecked(), c.male);
        EXPECT_EQ(form().RadioButton2->isChecked(), !c.male);
    }

    // The first case in full, through the password and "Új vizsgálat".
    drive.put(kImportFile, cases[0].file);
    startProgram({"_tannew"});
    platform.onModal = [&](ui::Form&) {
        EXPECT_EQ(form().Edit4->text(), "kv12");  // as the sibling program gave it
        EXPECT_TRUE(lampShown());                 // the imported code names an archived examination
        EXPECT_EQ(caption(), hu("felülírásra kerül: kv12.fkt"));
        QTest::mouseClick(form().BitBtn1, Qt::LeftButton);
    };
    unlock();
    EXPECT_FALSE(drive.has(kImportFile));
    const PersonalData& p = ws->exam.personal();
    EXPECT_EQ(p.code, "kv12");
    EXPECT_EQ(p.name, hu("Kovács; Éva"));
    EXPECT_EQ(p.birthDate, "1990.01.02.");
    EXPECT_EQ(p.sex, Sex::Female);
    EXPECT_EQ(ws->exam.CurrentExamFile(), "c:\\kelmar\\fkt\\archivum\\kv12");
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(PersonalFormTest, AMissingArchiveFolderIsReportedAndStartUpGoesOn) {
    std::filesystem::remove_all(drive.drive().hostPath("c:\\kelmar\\fkt\\archivum"));
    startProgram();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find("c:\\kelmar\\fkt\\archivum"), std::string::npos);
    EXPECT_TRUE(ws->password.has_value());  // start-up went on past the windows to the password store
    platform.onModal = [&](ui::Form&) {
        typeCode("abc");
        EXPECT_FALSE(lampShown());
        form().BitBtn1Click();
    };
    unlock();
    ws->fomenu->jvizsglat1->trigger();
    EXPECT_EQ(ws->exam.CurrentExamFile(), "c:\\kelmar\\fkt\\archivum\\ABC");
}

TEST_F(PersonalFormTest, DropDownListsReloadTheirFileAtEveryOpening) {
    startProgram();
    open();
    DropDownList* list = form().ComboBox1;
    auto items = [list] {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
        return out;
    };
    list->lineEdit()->clear();
    QTest::keyClicks(list->lineEdit(), "dr. Y");
    list->showPopup();
    list->hidePopup();
    EXPECT_EQ(items(), (QStringList{"dr. Kiss Anna", QString::fromUtf8("Nagy Péter")}));
    EXPECT_EQ(list->currentText(), "dr. Y");  // loading keeps the text and its value
    EXPECT_EQ(ws->exam.personal().examiner, "dr. Y");

    platform::writeLines(drive, "c:\\kelmar\\fkt\\vv.txt", {"", "dr. Y"});
    list->showPopup();
    list->hidePopup();
    EXPECT_EQ(items(), (QStringList{"", "dr. Y"}));
    EXPECT_EQ(list->currentIndex(), 1);

    std::filesystem::remove(drive.drive().hostPath("c:\\kelmar\\fkt\\vv.txt"));
    list->showPopup();
    list->hidePopup();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find("vv.txt"), std::string::npos);
    EXPECT_EQ(items(), (QStringList{"", "dr. Y"}));

    form().ComboBox2->showPopup();
    form().ComboBox2->hidePopup();
    EXPECT_EQ(form().ComboBox2->count(), 3);  // isk.txt
}

TEST_F(PersonalFormTest, DoubleClicksOpenTheListEditorOnTheirList) {
    startProgram();
    open();
    QTest::mouseDClick(form().ComboBox2->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(form().ListKind, "isk");
    EXPECT_TRUE(ws->VV_lista->isVisible());
    QTest::mouseDClick(form().ComboBox1->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(form().ListKind, "vv");
}

TEST_F(PersonalFormTest, EnteringTheEmptyExamDateOpensTheCalendar) {
    startProgram();
    open();
    TSzemAd& f = form();
    TKalend& calendar = *ws->Kalend;
    f.Edit2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.Edit2, Qt::Key_Tab);  // into the examination date
    ASSERT_TRUE(f.Edit3->hasFocus() || calendar.isVisible());
    EXPECT_TRUE(calendar.isVisible());
    EXPECT_EQ(calendar.windowModality(), Qt::NonModal);
    calendar.hide();
    test::activate(*ws->fomenu);
    test::activate(f);  // the focus returns to the empty field with the window: no new entry
    EXPECT_TRUE(f.Edit3->hasFocus());
    EXPECT_FALSE(calendar.isVisible());
    f.Edit1->setFocus(Qt::MouseFocusReason);
    f.Edit3->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(calendar.isVisible());
    calendar.SetShownDate({2024, 3, 5});
    QTest::mouseClick(calendar.OKbutton, Qt::LeftButton);
    EXPECT_EQ(f.Edit3->text(), "2024.03.05.");
    EXPECT_EQ(ws->exam.personal().examDate, "2024.03.05.");
    EXPECT_FALSE(calendar.isVisible());

    test::activate(f);
    f.Edit1->setFocus(Qt::MouseFocusReason);
    f.Edit3->setFocus(Qt::MouseFocusReason);  // the field holds a date now
    EXPECT_FALSE(calendar.isVisible());

    // Over the modal form the calendar stays non-modal: it belongs to the form, which does not block it.
    f.hide();
    f.Edit3->clear();
    f.setWindowModality(Qt::ApplicationModal);
    open();
    f.Edit1->setFocus(Qt::MouseFocusReason);
    f.Edit3->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(calendar.isVisible());
    EXPECT_EQ(calendar.windowModality(), Qt::NonModal);
    EXPECT_EQ(calendar.parentWidget(), &f);
    calendar.OKbuttonClick();
    f.hide();
    f.setWindowModality(Qt::NonModal);
}

// A code taken from a file name stands as it is: only a..z were upper-cased. Typed letters are upper-cased.
TEST_F(PersonalFormTest, TheCodeOfAFileNameStandsAsItIs) {
    drive.put(kArchive + hu("ábel.fkt"), test::fixture("exam_complete.fkt"));
    startProgram();
    unlock();
    platform.onModal = [&](ui::Form&) {
        EXPECT_EQ(ui::fromQt(form().Edit4->text()), hu("áBEL"));
        EXPECT_FALSE(lampShown());  // the activation hides the lamp
        QTest::mouseClick(form().BitBtn1, Qt::LeftButton);
    };
    ws->exam.read(kArchive + hu("ábel.fkt"));
    EXPECT_EQ(ws->exam.personal().code, hu("áBEL"));  // what the protocols read
    EXPECT_EQ(ws->exam.CurrentExamFile(), kArchive + hu("áBEL"));

    open();
    form().Edit4->setFocus();
    form().Edit4->end(false);
    typeText(form().Edit4, QString::fromUtf8("ő2"));
    EXPECT_EQ(ui::fromQt(form().Edit4->text()), hu("áBELŐ2"));
    form().Edit4->home(false);
    typeText(form().Edit4, QString::fromUtf8("á"));
    EXPECT_EQ(ui::fromQt(form().Edit4->text()), hu("ÁáBELŐ2"));
    form().Edit4->setSelection(1, 1);
    typeText(form().Edit4, QString::fromUtf8("x"));
    EXPECT_EQ(ui::fromQt(form().Edit4->text()), hu("ÁXBELŐ2"));
    EXPECT_EQ(ws->exam.personal().code, hu("ÁXBELŐ2"));
    EXPECT_EQ(platform.beeps, 0);
}

// A damaged file is refused before anything is replaced: the form, the marks and the answers stay.
TEST_F(PersonalFormTest, ADamagedFileChangesNothingOfTheCurrentExamination) {
    startProgram();
    unlock();
    ws->exam.personal().name = hu("Régi Név");
    form().ShowPersonalData();
    ws->exam.marks().setCell(MarkColumn::OD, 1, "EV");
    platform::writeLines(drive, paths::AnswerFile(1), {hu("régi válasz")});
    std::string damaged = test::fixture("exam_complete.fkt");
    damaged.replace(damaged.find("EVMV,,,(NE);"), 12, "EVMV,,,(NE)");  // line 10 without its semicolon
    drive.put(kArchive + "rossz.fkt", damaged);

    try {
        ws->exam.read(kArchive + "rossz.fkt");
        FAIL() << "a damaged file was read";
    } catch (const DamagedExaminationFile& e) {
        EXPECT_NE(std::string(e.what()).find(hu("A(z) 10. sor: itt a(z) 4. kép jelöléseinek sora")),
                  std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(platform.callsStartingWith("modal:").empty());
    EXPECT_EQ(ws->exam.personal().name, hu("Régi Név"));
    EXPECT_EQ(ui::fromQt(form().Edit1->text()), hu("Régi Név"));
    EXPECT_EQ(ws->exam.marks().cell(MarkColumn::OD, 1), "EV");
    EXPECT_EQ(platform::readLines(drive, paths::AnswerFile(1)), platform::Lines{hu("régi válasz")});
}

// No single-line field holds a line break or another control character, however it came in.
TEST_F(PersonalFormTest, PastedLineBreaksBecomeSpacesAndControlCharactersAreRefused) {
    startProgram();
    open();
    TSzemAd& f = form();
    struct Field {
        QLineEdit* edit;
        std::string* value;
        const char* kept;
    } fields[] = {
        {f.Edit1, &ws->exam.personal().name, "Line1 Line2  x"},
        {f.Edit2, &ws->exam.personal().birthDate, "Line1 Line2  x"},
        {f.Edit3, &ws->exam.personal().examDate, "Line1 Line2  x"},
        {f.ComboBox2->lineEdit(), &ws->exam.personal().schooling, "Line1 Line2  x"},
        {f.ComboBox1->lineEdit(), &ws->exam.personal().examiner, "Line1 Line2  x"},
        {f.Edit4, &ws->exam.personal().code, "LINE1 LINE2  X"},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.edit->objectName().toStdString() + " " +
                     field.edit->parent()->objectName().toStdString());
        platform.beeps = 0;
        field.edit->clear();
        QGuiApplication::clipboard()->setText(QString::fromUtf8("Line1\r\nLine2\n\tx"));
        field.edit->paste();
        EXPECT_EQ(field.edit->text(), field.kept);
        EXPECT_EQ(*field.value, field.kept);
        EXPECT_EQ(platform.beeps, 0);  // a line break or a tab is cleaned without a word

        field.edit->clear();
        QGuiApplication::clipboard()->setText(QString::fromUtf8("a\x07Жb"));
        field.edit->paste();
        EXPECT_EQ(field.edit->text().toUpper(), "AB");
        EXPECT_EQ(platform.beeps, 1);
        EXPECT_NE(QToolTip::text().indexOf("U+0007"), -1) << QToolTip::text().toStdString();
        EXPECT_NE(QToolTip::text().indexOf(QString::fromUtf8("„Ж” (U+0416)")), -1);

        field.edit->clear();
        typeText(field.edit, QString::fromUtf8("ő😀"));  // typed, one key event a character
        EXPECT_EQ(field.edit->text().toLower(), QString::fromUtf8("ő"));
        EXPECT_EQ(platform.beeps, 2);
        EXPECT_NE(QToolTip::text().indexOf("U+1F600"), -1) << QToolTip::text().toStdString();
    }

    // The program's own texts are made single-line before they reach a field.
    ws->exam.personal().name = "a\tb\r\nc\x01";
    ws->exam.personal().examiner = "x\x7Fy";
    f.ShowPersonalData();
    EXPECT_EQ(f.Edit1->text(), "a b c");
    EXPECT_EQ(ws->exam.personal().name, "a b c");
    EXPECT_EQ(ws->exam.personal().examiner, "xy");
}

// The drop-down lists start with "válasszon a listából", which is no value; the value follows the text only.
TEST_F(PersonalFormTest, TheListsStartingTextIsNoValue) {
    startProgram();
    unlock();
    TSzemAd& f = form();
    const QString starting = QString::fromUtf8("válasszon a listából");
    platform.onModal = [&](ui::Form&) { f.BitBtn1Click(); };
    ws->fomenu->jvizsglat1->trigger();
    for (DropDownList* list : {f.ComboBox1, f.ComboBox2}) EXPECT_EQ(list->currentText(), starting);
    f.ComboBox2->showPopup();  // loading the items keeps the text, and the value stays empty
    f.ComboBox2->hidePopup();
    EXPECT_EQ(f.ComboBox2->currentText(), starting);
    EXPECT_EQ(ws->exam.personal().schooling, "");
    f.ComboBox2->setCurrentIndex(1);
    EXPECT_EQ(ws->exam.personal().schooling, hu("gimnázium"));
    QTest::keyClicks(f.ComboBox1->lineEdit(), "x");  // typed after the starting text: it is the value now
    EXPECT_EQ(ui::toQt(ws->exam.personal().examiner), starting + "x");

    platform.threeWayAnswers = {ui::Answer::No};  // the typed examiner is unsaved work: not saved
    ws->fomenu->jvizsglat1->trigger();            // empties the examiner, keeps the schooling
    EXPECT_EQ(f.ComboBox1->currentText(), starting);
    EXPECT_EQ(ws->exam.personal().examiner, "");
    EXPECT_EQ(f.ComboBox2->currentText(), QString::fromUtf8("gimnázium"));
    EXPECT_EQ(ws->exam.personal().schooling, hu("gimnázium"));
    f.ComboBox1->lineEdit()->clear();
    EXPECT_EQ(ws->exam.personal().examiner, "");
    EXPECT_EQ(f.ComboBox1->currentText(), "");
}

TEST_F(PersonalFormTest, TheHelpButtonExplainsTheForm) {
    startProgram();
    open();
    QTest::mouseClick(form().BitBtn2, Qt::LeftButton);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find(hu("naptár")), std::string::npos);
}

}  // namespace
}  // namespace fkt
