#pragma once
// The main window: the background picture, the password lock over it, and the four menus that drive the
// whole program.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <optional>
#include <string>
#include <vector>

#include "ui/form.h"

class QFrame;
class QLabel;
class QLineEdit;
class QTimer;

namespace fkt {

class WindowSet;

class Tfomenu : public ui::Form {
    Q_OBJECT
public:
    explicit Tfomenu(WindowSet& ws);

    bool IsLocked() const { return locked_; }

    // A later start on the same drive handed over its command line. The main window comes to the front
    // (with the dialog that waits for an answer); a start command in it is carried out once the program is
    // unlocked and waits for the user: "_tannew" as "Új vizsgálat" with the subject's import, "_tan" with a
    // path as "Megnyitás" of that path, each asking first about unsaved work. A newer command replaces one
    // still waiting.
    void HandOver(std::vector<std::string> commandLine);

    // Event handlers, named after their controls.
    void Edit1Change();
    void jvizsglat1Click();
    void Ment1Click();
    void MentsEXCELhez1Click();
    void Betlt1Click();
    void Archivum1Click();
    void Ablakkonfigurcimentse1Click();
    void KIlp1Click();
    void Szemadatok1Click();
    void Felvtel1Click();
    void Jells1Click();
    void Eredmnyek1Click();
    void Kszjegyzknyv1Click();
    void Minsgielemzs1Click();
    void Jelszmdosts1Click();
    void HelpItemClick(int guide);  // 1..5: irod_1.txt .. irod_5.txt
    void Notesz1Click();
    void Aprogramnvjegye1Click();

    // The menus and items, named as their objects.
    QMenuBar* MainMenu1;
    QMenu *nn1, *Vizsglat1, *Belltsok1, *Ablakok;
    QAction *jvizsglat1, *Ment1, *MentsEXCELhez1, *Betlt1, *Archivum1, *Ablakkonfigurcimentse1, *KIlp1;
    QAction *Szemadatok1, *Felvtel1, *Jells1, *Eredmnyek1, *Kszjegyzknyv1, *Minsgielemzs1;
    QAction* Jelszmdosts1;
    QAction *Dominelrend1, *Ajells1, *Feldolgozs1, *Azeredmnyekrtelmezse1, *AFKTszituciselemzse1, *Notesz1,
        *Aprogramnvjegye1;

    QLabel* Image1;
    QFrame* Panel1;  // the lock panel
    QLineEdit* Edit1;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QAction* addItem(QMenu* menu, const char* objectName, const char* caption, void (Tfomenu::*handler)());
    void addSeparator(QMenu* menu, const char* objectName);
    void Unlock();
    void RunStartCommand();
    void RunHandedOverCommand();
    // Sets the check mark on one of the four mode items and clears the other three.
    void CheckMode(QAction* mode);
    // The first four steps of both arrangements: check mark, result windows hidden, LayoutMode, layout.
    void BeginArrangement(QAction* mode, const char* layoutMode);
    // Too few marked pictures: the dialog; true when the results may be shown.
    bool EnoughMarks();
    // Answers the close request: the exit question, and the save question once unlocked.
    bool ConfirmExit();

    WindowSet& ws_;
    QAction* checkedMode_ = nullptr;
    bool locked_ = true;
    bool exitConfirmed_ = false;
    std::optional<std::vector<std::string>> handedOver_;  // waits for the unlocking or the end of a dialog
    QTimer* handOverTimer_;
};

}  // namespace fkt
