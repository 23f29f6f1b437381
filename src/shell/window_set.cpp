/*
 * Builds the program's windows around one shared examination and takes them down again. The main
 * window is made first because owner() hands it out as the parent of others; the caller's step may
 * then run, and the rest follow. WindowOwner holds the windows, while the set's pointers only
 * refer to them. Once all exist, saving an examination is tied to the archive's index.
 */
#include "shell/window_set.h"

#include "archive/archivum.h"
#include "marking/info.h"
#include "marking/instruk.h"
#include "marking/jelcs.h"
#include "marking/jelol.h"
#include "marking/kep.h"
#include "marking/peldak.h"
#include "marking/valaszok.h"
#include "personal/kalendar.h"
#include "personal/szem_ad.h"
#include "personal/vv.h"
#include "reports/edit.h"
#include "reports/help.h"
#include "reports/minos.h"
#include "reports/notes.h"
#include "reports/r_inf.h"
#include "results/eredmeny.h"
#include "shell/about.h"
#include "shell/fo_menu.h"
#include "shell/keves.h"
#include "shell/pw.h"

namespace fkt {

// A vector does not promise the order in which it destroys its elements, so they are popped from
// the end. Were the main window to go first, Qt would delete its children and their unique_ptrs
// would delete them again.
WindowOwner::~WindowOwner() {
    while (!windows_.empty()) windows_.pop_back();
}

std::vector<ui::Form*> WindowOwner::all() const {
    std::vector<ui::Form*> out;
    for (const auto& w : windows_) out.push_back(w.get());
    return out;
}

// If a step throws, windows_ is already constructed and destroys the windows made so far.
WindowSet::WindowSet(ui::Platform& platform_, const platform::Drive& drive_,
                     std::vector<std::string> commandLine,
                     const std::function<void(WindowSet&)>& afterMainWindow)
    : platform(platform_), drive(drive_), view_(*this), exam(drive_, platform_, view_) {
    state.commandLine = std::move(commandLine);
    fomenu = windows_.make<Tfomenu>(*this);
    // During this call the window pointers other than fomenu are still null, so the callback must
    // keep to the main window.
    if (afterMainWindow) afterMainWindow(*this);
    valasz = windows_.make<Tvalasz>(*this);
    exam.loadGcrKeys();  // the marking window labels its grid with the key
    Jeloles = windows_.make<TJeloles>(*this);
    InfoKeret = windows_.make<TInfoKeret>(*this);
    Peldatar = windows_.make<TPeldatar>(*this);
    SzemAd = windows_.make<TSzemAd>(*this);
    HelpAblak = windows_.make<THelpAblak>(*this);
    VV_lista = windows_.make<TVV_lista>(*this);
    Kalend = windows_.make<TKalend>(*this);
    Rovid_inf = windows_.make<TRovid_inf>(*this);
    Eredm = windows_.make<TEredm>(*this);
    Minos_elemz = windows_.make<TMinos_elemz>(*this);
    FKTjkv = windows_.make<TFKTjkv>(*this);
    Notesz = windows_.make<TNotesz>(*this);
    vv_instr = windows_.make<Tvv_instr>(*this);
    JelCsere = windows_.make<TJelCsere>(*this);
    KevesValasz = windows_.make<TKevesValasz>(*this);
    KepForm = windows_.make<TKepForm>(*this);
    AboutForm = windows_.make<TAboutForm>(*this);
    PwForm = windows_.make<TPwForm>(*this);
    Archivum = windows_.make<TArchivum>(*this);
    // The archive's index takes in every examination saved into the archive folder.
    exam.afterSave([this](const std::string& path) { ExaminationSaved(*this, path); });
}

WindowSet::~WindowSet() = default;

QWidget* WindowSet::owner() const {
    return fomenu;
}

std::vector<ui::Form*> WindowSet::windows() const {
    return windows_.all();
}

}  // namespace fkt
