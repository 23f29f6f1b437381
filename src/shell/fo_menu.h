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
class QLineEdit;
class QTimer;

namespace fkt {
namespace ui {
class StretchedPicture;
}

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

    // Event handlers, named after their controls; the menu items' captions in quotes.
    void Edit1Change();                  // a keystroke in the lock: unlocks once the password is typed
    void jvizsglat1Click();              // "Új vizsgálat": a new examination
    void Ment1Click();                   // "Mentés": saves the examination
    void MentsEXCELhez1Click();          // "Mentés EXCEL-hez": the export line for a spreadsheet
    void Betlt1Click();                  // "Megnyitás": opens an examination file
    void Archivum1Click();               // "Archívum": the archive window
    void Ablakkonfigurcimentse1Click();  // "Ablakkonfiguráció mentése": saves the arrangement's layout
    void BiztonsagiMentes1Click();       // "Biztonsági mentés…": a backup of the whole drive
    void Visszaallitas1Click();          // "Visszaállítás…": restores the drive from a backup
    void KIlp1Click();                   // "Kilép": closes the main window, which asks first
    void Szemadatok1Click();             // "Szem. adatok": the personal-data form
    void Felvtel1Click();                // "Felvétel": the recording arrangement
    void Jells1Click();                  // "Jelölés": the marking arrangement
    void Eredmnyek1Click();              // "Eredmények": the results sheet (18 marked pictures at least)
    void Kszjegyzknyv1Click();           // "Kész jegyzőkönyv": the HTML protocol in the browser
    void Minsgielemzs1Click();           // "Minőségi elemzés": the situation analysis
    void Jelszmdosts1Click();            // "Jelszó módosítás": the password dialog
    void HelpItemClick(int guide);       // the six guides of "Súgó", 1..6: irod_1.txt .. irod_6.txt
    void Notesz1Click();                 // "Notesz": the notepad
    void Aprogramnvjegye1Click();        // "A program névjegye": the about box

    // The menus and items, named as their objects.
    QMenuBar* MainMenu1;
    // "File", "Vizsgálat" (examination), "Beállítások" (settings), "Súgó" (help).
    QMenu *nn1, *Vizsglat1, *Belltsok1, *Ablakok;
    QAction *jvizsglat1, *Ment1, *MentsEXCELhez1, *Betlt1, *Archivum1, *Ablakkonfigurcimentse1, *KIlp1;
    QAction *BiztonsagiMentes1, *Visszaallitas1;
    QAction *Szemadatok1, *Felvtel1, *Jells1, *Eredmnyek1, *Kszjegyzknyv1, *Minsgielemzs1;
    QAction* Jelszmdosts1;
    // The guides of "Súgó" (HelpItemClick 1..6; vekmlva1, "Évek múlva", is the practice over the years), the
    // notepad and the about box.
    QAction *Dominelrend1, *Ajells1, *Feldolgozs1, *Azeredmnyekrtelmezse1, *AFKTszituciselemzse1, *vekmlva1,
        *Notesz1, *Aprogramnvjegye1;

    ui::StretchedPicture* Image1;  // the background picture, stretched to the window
    QFrame* Panel1;                // the lock panel
    QLineEdit* Edit1;              // the password field of the lock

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
    // While a command handed over waits: tries it again when a window closes (a dialog, a modal form, a
    // menu).
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace fkt
