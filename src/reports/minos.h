#pragma once
// The qualitative situation analysis: the marks of three fixed groups of situations beside their socially
// desirable marks, with the pictures of the groups and four prepared texts.

#include <array>
#include <string>

#include "ui/form.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QToolButton;
class QWidget;

namespace fkt {

class WindowSet;

class TMinos_elemz : public ui::Form {
    Q_OBJECT
public:
    explicit TMinos_elemz(WindowSet& ws);

    // Top, middle and bottom group (the order of kSituationGroups).
    void TabSet1Click() { ShowTabPicture(0); }
    void TabSet2Click() { ShowTabPicture(1); }
    void TabSet3Click() { ShowTabPicture(2); }
    // A press on the tab already selected, which changes nothing and so runs no Click, shows its picture too.
    void TabSet1MouseDown(int index) { TabSetMouseDown(0, index); }
    void TabSet2MouseDown(int index) { TabSetMouseDown(1, index); }
    void TabSet3MouseDown(int index) { TabSetMouseDown(2, index); }
    // A group's picture button: its text in the memo, its box highlighted.
    void SpeedButton1Click() { ShowGroup(0); }
    void SpeedButton2Click() { ShowGroup(1); }
    void SpeedButton3Click() { ShowGroup(2); }
    void SpeedButton4Click();  // "általános": the general text
    void Notesz_GombClick();   // "Noteszbe": the memo's selection into the notepad

    // The text in the memo, or the one that failed to load.
    const std::string& AnalysisTextFile() const { return analysisTextFile_; }

    // The groups: situations threatening from a superior, aggressive ones, eased frustrations; each with the
    // tabs of its pictures, the subject's marks on them and its picture button.
    QGroupBox* GroupBox2;
    QGroupBox* GroupBox1;
    QGroupBox* GroupBox3;
    QTabBar* TabSet1;
    QTabBar* TabSet2;
    QTabBar* TabSet3;
    QLineEdit* Felettes;
    QLineEdit* Agressziv;
    QLineEdit* Enyhitett;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QFrame* Panel2;             // the general text's panel
    QPushButton* SpeedButton4;  // "általános" (general)
    QLabel* Image1;             // the picture of the tab chosen
    QPushButton* Ssz;           // the picture's number, disabled
    QFrame* Panel1;             // the text's panel
    QPlainTextEdit* Memo1;      // the analysis text shown
    QPushButton* Notesz_Gomb;   // "Noteszbe" (into the notepad)
    QPushButton* BitBtn2;       // "Ment" (save), disabled: the texts belong to the installation

    // In the order of kSituationGroups.
    std::array<QGroupBox*, 3> groupBoxes() const { return {GroupBox2, GroupBox1, GroupBox3}; }
    std::array<QTabBar*, 3> tabSets() const { return {TabSet1, TabSet2, TabSet3}; }
    std::array<QLineEdit*, 3> marksFields() const { return {Felettes, Agressziv, Enyhitett}; }

protected:
    // Reloads the general text and the marks; the highlight, the tabs and the picture stay.
    void FormActivate() override;

private:
    void ShowTabPicture(int group);
    void TabSetMouseDown(int group, int index);
    void ShowGroup(int group);
    void LoadText(const std::string& file);
    // The group box of the shown text, or Panel2 for the general text, yellow; the others plain.
    void Highlight(QWidget* shown);

    WindowSet& ws_;
    std::string analysisTextFile_;
};

}  // namespace fkt
