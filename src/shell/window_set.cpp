#include "shell/window_set.h"

#include "archive/archivum.h"
#include "marking/answer_set.h"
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

WindowSet::WindowSet(ui::Platform& platform_, const platform::Drive& drive_,
                     std::vector<std::string> commandLine,
                     const std::function<void(WindowSet&)>& afterMainWindow)
    : platform(platform_), drive(drive_) {
    state.commandLine = std::move(commandLine);
    ui::runGuarded(platform, [this] { RecoverAnswers(drive); });  // a switch of the answer set cut short
    fomenu = std::make_unique<Tfomenu>(*this);
    if (afterMainWindow) afterMainWindow(*this);
    valasz = std::make_unique<Tvalasz>(*this);
    Jeloles = std::make_unique<TJeloles>(*this);
    InfoKeret = std::make_unique<TInfoKeret>(*this);
    Peldatar = std::make_unique<TPeldatar>(*this);
    SzemAd = std::make_unique<TSzemAd>(*this);
    HelpAblak = std::make_unique<THelpAblak>(*this);
    VV_lista = std::make_unique<TVV_lista>(*this);
    Kalend = std::make_unique<TKalend>(*this);
    Rovid_inf = std::make_unique<TRovid_inf>(*this);
    Eredm = std::make_unique<TEredm>(*this);
    Minos_elemz = std::make_unique<TMinos_elemz>(*this);
    FKTjkv = std::make_unique<TFKTjkv>(*this);
    Notesz = std::make_unique<TNotesz>(*this);
    vv_instr = std::make_unique<Tvv_instr>(*this);
    JelCsere = std::make_unique<TJelCsere>(*this);
    KevesValasz = std::make_unique<TKevesValasz>(*this);
    KepForm = std::make_unique<TKepForm>(*this);
    AboutForm = std::make_unique<TAboutForm>(*this);
    PwForm = std::make_unique<TPwForm>(*this);
    Archivum = std::make_unique<TArchivum>(*this);
}

WindowSet::~WindowSet() = default;

QWidget* WindowSet::owner() const {
    return fomenu.get();
}

std::vector<ui::Form*> WindowSet::windows() const {
    return {fomenu.get(),   valasz.get(),      Jeloles.get(),  InfoKeret.get(), Peldatar.get(),
            SzemAd.get(),   HelpAblak.get(),   VV_lista.get(), Kalend.get(),    Rovid_inf.get(),
            Eredm.get(),    Minos_elemz.get(), FKTjkv.get(),   Notesz.get(),    vv_instr.get(),
            JelCsere.get(), KevesValasz.get(), KepForm.get(),  AboutForm.get(), PwForm.get(),
            Archivum.get()};
}

}  // namespace fkt
