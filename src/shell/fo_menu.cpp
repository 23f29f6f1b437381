#include "shell/fo_menu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "archive/archivum.h"
#include "marking/export.h"
#include "marking/info.h"
#include "marking/instruk.h"
#include "marking/jelol.h"
#include "marking/kep.h"
#include "marking/peldak.h"
#include "marking/valaszok.h"
#include "model/paths.h"
#include "personal/szem_ad.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "reports/help.h"
#include "reports/html_protocol.h"
#include "reports/minos.h"
#include "reports/notes.h"
#include "reports/r_inf.h"
#include "results/eredmeny.h"
#include "shell/about.h"
#include "shell/backup_commands.h"
#include "shell/keves.h"
#include "shell/pw.h"
#include "shell/window_layout.h"
#include "shell/window_set.h"
#include "ui/stretched_picture.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace fkt {
namespace {

// Shows a window above the others and gives it the focus, as choosing it would.
void present(QWidget* w) {
    w->show();
    w->raise();
    w->activateWindow();
}

// Shows the windows of an arrangement in their order, above the others, and gives the keyboard to the one
// that takes it. Activating each in turn would leave the keyboard wherever the window manager's last
// answer lands.
void arrange(std::initializer_list<ui::Form*> windows, ui::Form* keyboard) {
    for (ui::Form* w : windows) {
        w->showWithoutActivating();
        w->raise();
        // Showing a window of the arrangement is its activation (the marking window recomputes the GCR
        // there), now, whichever of them the window manager makes the active one and when; the keyboard's
        // window may run it once more then, which changes nothing.
        w->activate();
    }
    keyboard->activateWindow();
}

}  // namespace

Tfomenu::Tfomenu(WindowSet& ws)
    : ui::Form(ws.platform, nullptr, "fomenu", hu("Kelmar FKT"),
               ui::FormStyle{ui::FormKind::Main, {678, 466}}),
      ws_(ws) {
    MainMenu1 = ui::TopMenuBar(*this);

    auto menu = [this](const char* objectName, const char* caption) {
        QMenu* m = MainMenu1->addMenu(ui::toQt(hu(caption)));
        m->setObjectName(objectName);
        m->menuAction()->setObjectName(objectName);
        m->menuAction()->setEnabled(false);  // until the password is typed
        return m;
    };
    nn1 = menu("nn1", "&File");
    jvizsglat1 = addItem(nn1, "jvizsglat1", "Új vizsgálat", &Tfomenu::jvizsglat1Click);
    addSeparator(nn1, "N4");
    Ment1 = addItem(nn1, "Ment1", "Mentés", &Tfomenu::Ment1Click);
    MentsEXCELhez1 = addItem(nn1, "MentsEXCELhez1", "Mentés EXCEL-hez", &Tfomenu::MentsEXCELhez1Click);
    addSeparator(nn1, "N3");
    Betlt1 = addItem(nn1, "Betlt1", "Megnyitás", &Tfomenu::Betlt1Click);
    Betlt1->setEnabled(false);
    Archivum1 = addItem(nn1, "Archivum1", "Archívum", &Tfomenu::Archivum1Click);
    addSeparator(nn1, "N1");
    Ablakkonfigurcimentse1 = addItem(nn1, "Ablakkonfigurcimentse1", "Ablakkonfiguráció mentése",
                                     &Tfomenu::Ablakkonfigurcimentse1Click);
    addSeparator(nn1, "N8");
    BiztonsagiMentes1 =
        addItem(nn1, "BiztonsagiMentes1", "Biztonsági mentés…", &Tfomenu::BiztonsagiMentes1Click);
    Visszaallitas1 = addItem(nn1, "Visszaallitas1", "Visszaállítás…", &Tfomenu::Visszaallitas1Click);
    addSeparator(nn1, "N2");
    KIlp1 = addItem(nn1, "KIlp1", "Kilép", &Tfomenu::KIlp1Click);

    Vizsglat1 = menu("Vizsglat1", "&Vizsgálat");
    Szemadatok1 = addItem(Vizsglat1, "Szemadatok1", "Szem. adatok", &Tfomenu::Szemadatok1Click);
    addSeparator(Vizsglat1, "N5");
    Felvtel1 = addItem(Vizsglat1, "Felvtel1", "Felvétel", &Tfomenu::Felvtel1Click);
    Jells1 = addItem(Vizsglat1, "Jells1", "Jelölés", &Tfomenu::Jells1Click);
    Eredmnyek1 = addItem(Vizsglat1, "Eredmnyek1", "Eredmények", &Tfomenu::Eredmnyek1Click);
    Kszjegyzknyv1 = addItem(Vizsglat1, "Kszjegyzknyv1", "Kész jegyzőkönyv", &Tfomenu::Kszjegyzknyv1Click);
    Minsgielemzs1 = addItem(Vizsglat1, "Minsgielemzs1", "Minőségi elemzés", &Tfomenu::Minsgielemzs1Click);
    for (QAction* mode : {Felvtel1, Jells1, Eredmnyek1, Minsgielemzs1}) mode->setCheckable(true);

    Belltsok1 = menu("Belltsok1", "Beállítások");
    Jelszmdosts1 = addItem(Belltsok1, "Jelszmdosts1", "Jelszó módosítás", &Tfomenu::Jelszmdosts1Click);

    Ablakok = menu("Ablakok", "&Súgó");
    QAction** guides[] = {&Dominelrend1,         &Ajells1, &Feldolgozs1, &Azeredmnyekrtelmezse1,
                          &AFKTszituciselemzse1, &vekmlva1};
    const char* guideNames[] = {"Dominelrend1",         "Ajells1", "Feldolgozs1", "Azeredmnyekrtelmezse1",
                                "AFKTszituciselemzse1", "vekmlva1"};
    const char* guideCaptions[] = {
        "Útmutató a FKT alkalmazásához", "A jelölés", "Feldolgozás", "Az eredmények értelmezése",
        "A FKT szituációs elemzése",     "Évek múlva"};
    for (int i = 0; i < 6; ++i) {
        QAction* a = Ablakok->addAction(ui::toQt(hu(guideCaptions[i])));
        a->setObjectName(guideNames[i]);
        connect(a, &QAction::triggered, this, ui::guarded(platform(), [this, i] { HelpItemClick(i + 1); }));
        *guides[i] = a;
    }
    addSeparator(Ablakok, "N6");
    Notesz1 = addItem(Ablakok, "Notesz1", "Notesz", &Tfomenu::Notesz1Click);
    addSeparator(Ablakok, "N7");
    Aprogramnvjegye1 =
        addItem(Ablakok, "Aprogramnvjegye1", "A program névjegye", &Tfomenu::Aprogramnvjegye1Click);

    Image1 = new ui::StretchedPicture(this);
    Image1->setObjectName("Image1");
    Image1->setMinimumSize(1, 1);
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    Image1->load(ws.drive, paths::Background);
    ui::EdgeToEdgeLayout(*this)->addWidget(Image1);

    Panel1 = new QFrame(Image1);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(5, 4, 164, 43);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    ui::SetBackground(*Panel1, QColor(248, 247, 199));
    auto* label = new QLabel(ui::toQt(hu("jelszó:")), Panel1);
    label->setGeometry(8, 13, 45, 16);
    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName("Edit1");
    Edit1->setAccessibleName(ui::toQt(hu("jelszó")));
    Edit1->setGeometry(56, 10, 97, 22);
    Edit1->setEchoMode(QLineEdit::Password);
    on(Edit1, &QLineEdit::textChanged, [this] { Edit1Change(); });
    Edit1->setFocus();
}

QAction* Tfomenu::addItem(QMenu* menu, const char* objectName, const char* caption,
                          void (Tfomenu::*handler)()) {
    QAction* a = menu->addAction(ui::toQt(hu(caption)));
    a->setObjectName(objectName);
    connect(a, &QAction::triggered, this, ui::guarded(platform(), [this, handler] { (this->*handler)(); }));
    return a;
}

void Tfomenu::addSeparator(QMenu* menu, const char* objectName) {
    menu->addSeparator()->setObjectName(objectName);
}

void Tfomenu::Edit1Change() {
    if (!locked_ || !ws_.password) return;
    if (ws_.password->Matches(ui::fromQt(Edit1->text()))) Unlock();
}

void Tfomenu::Unlock() {
    locked_ = false;
    Panel1->hide();
    for (QMenu* m : {nn1, Vizsglat1, Belltsok1, Ablakok}) m->menuAction()->setEnabled(true);
    Betlt1->setEnabled(true);
    // Before the start command, which would otherwise replace the examination the journal keeps.
    ui::runGuarded(platform(), [this] { ws_.exam.offerRestore(); });
    ui::runGuarded(platform(), [this] { RunStartCommand(); });
    RunHandedOverCommand();
}

void Tfomenu::RunStartCommand() {
    const auto& args = ws_.state.commandLine;
    if (args.size() == 1 && args[0] == "_tannew")
        ws_.exam.startNew();
    else if (args.size() == 2 && args[0] == "_tan" && ws_.exam.askToSaveChanges())  // a restored examination
        ws_.exam.read(args[1]);
}

void Tfomenu::HandOver(std::vector<std::string> commandLine) {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
    if (QWidget* modal = QApplication::activeModalWidget()) {  // what the user must answer first
        modal->raise();
        modal->activateWindow();
    }
    const bool isStartCommand = (commandLine.size() == 1 && commandLine[0] == "_tannew") ||
                                (commandLine.size() == 2 && commandLine[0] == "_tan");
    if (!isStartCommand) return;
    handedOver_ = std::move(commandLine);  // the newest wins over one still waiting
    RunHandedOverCommand();
    if (handedOver_) qApp->installEventFilter(this);
}

bool Tfomenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow())
        QTimer::singleShot(0, this, [this] { RunHandedOverCommand(); });  // once it is gone
    return false;
}

void Tfomenu::RunHandedOverCommand() {
    // Once unlocked, and not in the middle of something the user answers (a dialog, a modal form, a menu).
    if (!handedOver_ || locked_ || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    qApp->removeEventFilter(this);
    const std::vector<std::string> args = *std::exchange(handedOver_, std::nullopt);
    ws_.state.commandLine = args;  // the subject's import of "_tannew" follows the command in force
    if (args[0] == "_tannew")
        ui::runGuarded(platform(), [this] { ws_.exam.startNew(); });
    else
        ui::runGuarded(platform(), [this, &args] { ws_.exam.openPath(args[1]); });
}

void Tfomenu::jvizsglat1Click() {
    ws_.exam.startNew();
}

void Tfomenu::Ment1Click() {
    ws_.exam.save();
}

void Tfomenu::MentsEXCELhez1Click() {
    ui::FileDialogOptions options{hu("FKT eredmények EXCEL-hez"), hu("DOS szövegfile EXCEL-hez|*.txt"), "txt",
                                  "Noname", paths::ExcelFolder};
    auto path = platform().saveFileDialog(options);
    if (!path) return;
    // The examination's figures are those of the current marks and sex, whether the sheet was shown or not.
    ExportForSpreadsheet(ws_.drive, *path, ws_.exam.personal().name,
                         ExportedProfile(ws_.exam.score().markedPictures, ws_.exam.profile()),
                         ws_.exam.gcr());
}

void Tfomenu::Betlt1Click() {
    ws_.exam.open();
}

void Tfomenu::Archivum1Click() {
    present(ws_.Archivum);
}

void Tfomenu::Ablakkonfigurcimentse1Click() {
    // Before either arrangement was chosen there is no layout to save.
    if (!ws_.state.LayoutMode.empty()) SaveLayout(ws_, ws_.state.LayoutMode);
}

void Tfomenu::BiztonsagiMentes1Click() {
    BackupCommand(ws_);
}

void Tfomenu::Visszaallitas1Click() {
    RestoreCommand(ws_);
}

void Tfomenu::KIlp1Click() {
    close();
}

void Tfomenu::Szemadatok1Click() {
    present(ws_.SzemAd);
}

void Tfomenu::CheckMode(QAction* mode) {
    checkedMode_ = mode;
    for (QAction* a : {Felvtel1, Jells1, Eredmnyek1, Minsgielemzs1}) a->setChecked(a == mode);
}

void Tfomenu::BeginArrangement(QAction* mode, const char* layoutMode) {
    CheckMode(mode);
    ws_.Minos_elemz->hide();
    ws_.Eredm->hide();
    ws_.Rovid_inf->hide();
    ws_.state.LayoutMode = layoutMode;
    ApplyLayout(ws_, ws_.state.LayoutMode);  // a missing file ends the command here
}

void Tfomenu::Felvtel1Click() {
    BeginArrangement(Felvtel1, "felvetel");
    ws_.InfoKeret->hide();
    ws_.Jeloles->hide();
    ws_.Peldatar->hide();
    // The examiner reads the instruction and then types the first answer: the keyboard goes to the answer.
    arrange({ws_.KepForm, ws_.valasz, ws_.vv_instr}, ws_.valasz);
    ws_.valasz->Memo1->setFocus();
}

void Tfomenu::Jells1Click() {
    BeginArrangement(Jells1, "jeloles");
    // The marks are typed in the marking window: the keyboard goes there.
    arrange({ws_.InfoKeret, ws_.Jeloles, ws_.KepForm, ws_.Peldatar, ws_.valasz}, ws_.Jeloles);
    ws_.vv_instr->hide();
}

bool Tfomenu::EnoughMarks() {
    const int marked = MarkedCount(ws_.exam.marks());
    if (marked >= 18) return true;
    CheckMode(checkedMode_);  // choosing the item toggled its mark; the refusal leaves the marks as they were
    ws_.KevesValasz->setFirstLine(hu("Kevés a lejelölt válasz, mindössze ") + std::to_string(marked) + ".");
    platform().runModal(*ws_.KevesValasz);
    return false;
}

void Tfomenu::Eredmnyek1Click() {
    if (!EnoughMarks()) return;
    CheckMode(Eredmnyek1);
    ws_.Minos_elemz->hide();
    present(ws_.Eredm);
}

void Tfomenu::Minsgielemzs1Click() {
    if (!EnoughMarks()) return;
    CheckMode(Minsgielemzs1);
    ws_.Eredm->hide();
    ws_.Rovid_inf->hide();
    present(ws_.Minos_elemz);
}

void Tfomenu::Kszjegyzknyv1Click() {
    ComposeHtmlProtocol(ws_);
}

void Tfomenu::Jelszmdosts1Click() {
    platform().runModal(*ws_.PwForm);
}

void Tfomenu::HelpItemClick(int guide) {
    ws_.HelpAblak->OpenGuide(paths::HelpFolder + "irod_" + std::to_string(guide) + ".txt");
}

void Tfomenu::Notesz1Click() {
    present(ws_.Notesz);
}

void Tfomenu::Aprogramnvjegye1Click() {
    platform().runModal(*ws_.AboutForm);
}

bool Tfomenu::ConfirmExit() {
    if (!platform().question(hu("Ki akar lépni a FKT programból?"))) return false;
    // While locked there is nothing of this run to save, and saving would hand the client data to whoever
    // stands at the screen without the password.
    bool saved = true;
    if (!locked_ && platform().question(hu("El akarja menteni az aktuális vizsgálatot?"))) {
        saved = false;
        ui::runGuarded(platform(), [this, &saved] { saved = ws_.exam.save(); });
    }
    ws_.exam.close(!saved);
    return true;
}

void Tfomenu::closeEvent(QCloseEvent* e) {
    if (!exitConfirmed_) exitConfirmed_ = ConfirmExit();
    if (!exitConfirmed_) {
        e->ignore();
        return;
    }
    e->accept();
    qApp->removeEventFilter(this);
    platform().quit();
}

}  // namespace fkt
