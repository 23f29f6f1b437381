#pragma once
// The windows of the program, created once at start-up in their fixed order and kept until it ends, with the
// examination they show and the run-wide state they share. Windows reach each other only through this set.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/drive.h"
#include "shell/exam_windows.h"
#include "shell/examination.h"
#include "shell/password.h"
#include "shell/run_state.h"
#include "ui/platform.h"

class QWidget;

namespace fkt::ui {
class Form;
}

namespace fkt {

class Tfomenu;
class Tvalasz;
class TJeloles;
class TInfoKeret;
class TPeldatar;
class TSzemAd;
class THelpAblak;
class TVV_lista;
class TKalend;
class TRovid_inf;
class TEredm;
class TMinos_elemz;
class TFKTjkv;
class TNotesz;
class Tvv_instr;
class TJelCsere;
class TKevesValasz;
class TKepForm;
class TAboutForm;
class TPwForm;
class TArchivum;

// Owns the windows and destroys them in the reverse order of their creation, so that each one goes before
// the window it belongs to on the screen (its Qt parent), which therefore never deletes a window itself.
class WindowOwner {
public:
    WindowOwner() = default;
    WindowOwner(const WindowOwner&) = delete;
    WindowOwner& operator=(const WindowOwner&) = delete;
    ~WindowOwner();

    template <class T, class... Args>
    T* make(Args&&... args) {
        auto window = std::make_unique<T>(std::forward<Args>(args)...);
        T* made = window.get();
        windows_.push_back(std::move(window));
        return made;
    }
    // In the order of their creation.
    std::vector<ui::Form*> all() const;

private:
    std::vector<std::unique_ptr<ui::Form>> windows_;
};

class WindowSet {
public:
    // Creates the windows (the twenty of the program, then the archive window), running each one's creation
    // step. Throws when a creation step meets a file it cannot do without (the GCR key). afterMainWindow,
    // when given, runs once the main window exists and before the others are made (start-up shows the
    // locked main window there).
    WindowSet(ui::Platform& platform, const platform::Drive& drive, std::vector<std::string> commandLine,
              const std::function<void(WindowSet&)>& afterMainWindow = {});
    ~WindowSet();
    WindowSet(const WindowSet&) = delete;
    WindowSet& operator=(const WindowSet&) = delete;

    // The owner of the floating windows and dialogs: the main window.
    QWidget* owner() const;
    // The windows in the order of their creation.
    std::vector<ui::Form*> windows() const;

    ui::Platform& platform;
    const platform::Drive& drive;
    RunState state;
    // The password in force: read at start-up, replaced by each successful change; empty when the store
    // holds none, and then the program stays locked.
    std::optional<ProgramPassword> password;

private:
    ExamWindows view_;  // before the examination, which shows itself through it

public:
    Examination exam;

    // The windows, which the set owns (below); named after their objects (docs/architecture.md, Names).
    Tfomenu* fomenu = nullptr;            // the main window: menus and the lock
    Tvalasz* valasz = nullptr;            // the answer to the current picture
    TJeloles* Jeloles = nullptr;          // marking
    TInfoKeret* InfoKeret = nullptr;      // the marking help
    TPeldatar* Peldatar = nullptr;        // the example for the code and picture
    TSzemAd* SzemAd = nullptr;            // the personal data
    THelpAblak* HelpAblak = nullptr;      // a guide text
    TVV_lista* VV_lista = nullptr;        // the list editor
    TKalend* Kalend = nullptr;            // the calendar
    TRovid_inf* Rovid_inf = nullptr;      // the short information on a figure
    TEredm* Eredm = nullptr;              // the results sheet
    TMinos_elemz* Minos_elemz = nullptr;  // the situation analysis
    TFKTjkv* FKTjkv = nullptr;            // the text protocol
    TNotesz* Notesz = nullptr;            // the notepad
    Tvv_instr* vv_instr = nullptr;        // the instruction to the subject
    TJelCsere* JelCsere = nullptr;        // the deletion dialog
    TKevesValasz* KevesValasz = nullptr;  // the too-few-marks dialog
    TKepForm* KepForm = nullptr;          // the picture viewer
    TAboutForm* AboutForm = nullptr;      // the about box
    TPwForm* PwForm = nullptr;            // the password dialog
    TArchivum* Archivum = nullptr;        // the archive window, made last

private:
    WindowOwner windows_;  // last, so that the windows go before the examination and the state they use
};

}  // namespace fkt
