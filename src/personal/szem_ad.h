#pragma once
// The personal-data form: name, code, sex, birth date, examination date, schooling and examiner of the
// subject. Every field's value follows it into the run state; "rendben" fixes the sex and the proposed
// file name. A lamp beside the code blinks, and the caption with it, while the code names an examination
// that is already in the archive.

#include <QComboBox>
#include <optional>
#include <string>
#include <vector>

#include "platform/text_file.h"
#include "ui/form.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace fkt {

class CodeValidator;
class WindowSet;

// The overwrite lamp: a yellow square or a lime-green circle.
class Lamp : public QWidget {
public:
    enum class Look { Square, Circle };
    explicit Lamp(QWidget* parent);
    Look look() const { return look_; }
    void setLook(Look look);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Look look_ = Look::Square;
};

// An editable drop-down list that announces its dropping down (to reload its items first) and a double
// click on its text.
class DropDownList : public QComboBox {
    Q_OBJECT
public:
    explicit DropDownList(QWidget* parent);
    void showPopup() override;

signals:
    void droppingDown();
    void doubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

class TSzemAd : public ui::Form {
    Q_OBJECT
public:
    explicit TSzemAd(WindowSet& ws);

    // Puts the personal data of the run state into the fields and the sex into the radio buttons.
    void ShowPersonalData();

    // Which list the list editor edits: "vv" (examiners), "isk" (schooling) or empty.
    std::string ListKind;

    // Event handlers, named after their controls. Each field's change goes into the examination at once.
    void Edit1Change();        // the name
    void Edit2Change();        // the birth date
    void Edit3Change();        // the examination date
    void Edit4Change();        // the code; the lamp and the caption warn when the archive holds it
    void ComboBox1Change();    // the examiner
    void ComboBox2Change();    // the schooling
    void ComboBox1DropDown();  // the examiners' list, read afresh as it drops down
    void ComboBox2DropDown();  // the schooling levels' list, the same
    void ComboBox1DblClick();  // the list editor on the examiners
    void ComboBox2DblClick();  // the list editor on the schooling levels
    void Edit3Enter();         // entering an empty examination date opens the calendar
    void BitBtn1Click();       // "rendben": the sex and the proposed file name fixed, the form hidden
    void BitBtn2Click();       // "&súgó": how to fill in the form
    void Timer1Timer();        // the blinking of the lamp and of the warning caption

    // The captions of the fields: the code, the name, the schooling, the birth date, the examiner, the
    // examination date.
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;   // the name, the birth date, the examination date, the code
    Lamp* Shape1;                               // the lamp: the archive already holds the code
    QGroupBox* GroupBox2;                       // "Neme" (sex)
    QRadioButton *RadioButton1, *RadioButton2;  // "férfi" (male), "nő" (female)
    DropDownList *ComboBox1, *ComboBox2;        // the examiner, the schooling
    QFrame* Panel1;                             // the button bar
    QPushButton *BitBtn1, *BitBtn2;             // "rendben" (done), "&súgó" (help)
    QTimer* Timer1;                             // the blinking

protected:
    void FormActivate() override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ReadArchiveOnce();
    void ImportSubject();
    void SetCode(const std::string& code);
    // The value in the list's field, or its starting text "válasszon a listából" for an empty value.
    void ShowListValue(DropDownList* list, const std::string& value);
    void LoadList(DropDownList* list, const std::string& file);
    void OpenListEditor(const char* kind);
    // Shows a window that this form opens (and owns, so that a modal run of the form does not block it).
    void ShowAbove(ui::Form& window);
    std::string WarningCaption() const;

    WindowSet& ws_;
    CodeValidator* codeValidator_;
    bool archiveRead_ = false;
    // The codes the .fkt names of the archive stand for, read at the first showing or activation.
    std::vector<std::string> archiveCodes_;
    // The lines of an imported subject file that could not be deleted.
    std::optional<platform::Lines> undeletedImport_;
};

}  // namespace fkt
