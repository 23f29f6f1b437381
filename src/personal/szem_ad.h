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

    // Event handlers, named after their controls.
    void Edit1Change();
    void Edit2Change();
    void Edit3Change();
    void Edit4Change();
    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox1DropDown();
    void ComboBox2DropDown();
    void ComboBox1DblClick();
    void ComboBox2DblClick();
    void Edit3Enter();
    void BitBtn1Click();  // "rendben"
    void BitBtn2Click();  // "&súgó"
    void Timer1Timer();

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    Lamp* Shape1;
    QGroupBox* GroupBox2;
    QRadioButton *RadioButton1, *RadioButton2;
    DropDownList *ComboBox1, *ComboBox2;
    QFrame* Panel1;
    QPushButton *BitBtn1, *BitBtn2;
    QTimer* Timer1;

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
    std::vector<std::string> archiveFiles_;  // the .fkt names in the archive, read at the first activation
    std::vector<std::string> archiveCodes_;  // the codes they stand for, rebuilt at every activation
    // The lines of an imported subject file that could not be deleted.
    std::optional<platform::Lines> undeletedImport_;
};

}  // namespace fkt
