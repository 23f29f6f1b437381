#pragma once
// The windows of the program, created once at start-up in their fixed order and kept until it ends, with the
// run-wide state they share. Windows reach each other only through this set.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/run_state.h"
#include "platform/drive.h"
#include "shell/password.h"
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

    std::unique_ptr<Tfomenu> fomenu;
    std::unique_ptr<Tvalasz> valasz;
    std::unique_ptr<TJeloles> Jeloles;
    std::unique_ptr<TInfoKeret> InfoKeret;
    std::unique_ptr<TPeldatar> Peldatar;
    std::unique_ptr<TSzemAd> SzemAd;
    std::unique_ptr<THelpAblak> HelpAblak;
    std::unique_ptr<TVV_lista> VV_lista;
    std::unique_ptr<TKalend> Kalend;
    std::unique_ptr<TRovid_inf> Rovid_inf;
    std::unique_ptr<TEredm> Eredm;
    std::unique_ptr<TMinos_elemz> Minos_elemz;
    std::unique_ptr<TFKTjkv> FKTjkv;
    std::unique_ptr<TNotesz> Notesz;
    std::unique_ptr<Tvv_instr> vv_instr;
    std::unique_ptr<TJelCsere> JelCsere;
    std::unique_ptr<TKevesValasz> KevesValasz;
    std::unique_ptr<TKepForm> KepForm;
    std::unique_ptr<TAboutForm> AboutForm;
    std::unique_ptr<TPwForm> PwForm;
    std::unique_ptr<TArchivum> Archivum;  // the archive window, made last
};

}  // namespace fkt
