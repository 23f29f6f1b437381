#include "personal/szem_ad.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <filesystem>
#include <utility>

#include "model/paths.h"
#include "personal/code_name.h"
#include "personal/kalendar.h"
#include "personal/subject_import.h"
#include "personal/vv.h"
#include "platform/cp1250.h"
#include "platform/file_error.h"
#include "platform/text_file.h"
#include "shell/window_set.h"
#include "ui/icons.h"
#include "ui/input_filter.h"
#include "ui/shell_start.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace fkt {
namespace {

const char* const kCaption = "FKT személyi adatok";
const char* const kChooseFromList = "válasszon a listából";

std::string codeRule() {
    return hu("A kód lesz a vizsgálati fájl neve, ezért nem lehet benne ") + std::string(kForbiddenInCode) +
           hu(" és vezérlőkarakter, és nem kezdődhet ponttal vagy szóközzel.");
}

}  // namespace

// Keeps the code field to what CleanCode allows, and upper-cases the letters as they are typed or pasted;
// a code that the program sets stands as it is.
class CodeValidator : public ui::LineValidator {
public:
    using ui::LineValidator::LineValidator;
    bool verbatim = false;

protected:
    QString adjust(QString& input, int& pos, qsizetype begin) const override {
        std::string left = ui::fromQt(input.left(begin));  // the field holds only code page characters here
        const std::string inserted = ui::fromQt(input.mid(begin, pos - begin));
        left += verbatim ? inserted : TypedCode(inserted);
        const std::string whole = left + ui::fromQt(input.mid(pos));
        const std::string code = CleanCode(whole);
        pos = static_cast<int>(CleanCode(left).size());
        input = ui::toQt(code);
        return code.size() < whole.size() ? ui::toQt(codeRule()) : QString();
    }
};

namespace {

QLabel* label(QWidget* parent, const char* name, const char* text, int x, int y) {
    auto* l = new QLabel(ui::toQt(hu(text)), parent);
    l->setObjectName(name);
    l->setGeometry(x, y, 150, 16);
    return l;
}

QLineEdit* field(QWidget* parent, const char* name, const char* accessibleName, const QRect& place) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAccessibleName(ui::toQt(hu(accessibleName)));
    e->setGeometry(place);
    return e;
}

DropDownList* dropDown(QWidget* parent, const char* name, const char* accessibleName, const QRect& place) {
    auto* c = new DropDownList(parent);
    c->setObjectName(name);
    c->setAccessibleName(ui::toQt(hu(accessibleName)));
    c->lineEdit()->setAccessibleName(c->accessibleName());  // the name stays when a value is picked
    c->setGeometry(place);
    return c;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, const QRect& place,
                    const QIcon& icon) {
    auto* b = new QPushButton(icon, ui::toQt(hu(caption)), parent);
    b->setObjectName(name);
    b->setGeometry(place);
    return b;
}

}  // namespace

Lamp::Lamp(QWidget* parent) : QWidget(parent) {}

void Lamp::setLook(Look look) {
    if (look_ == look) return;
    look_ = look;
    update();
}

void Lamp::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::black);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (look_ == Look::Square) {
        g.setBrush(Qt::yellow);
        g.drawRect(r);
    } else {
        g.setBrush(QColor(0, 255, 0));
        g.drawEllipse(r);
    }
}

DropDownList::DropDownList(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);  // the items come from the list file only
    lineEdit()->installEventFilter(this);
}

void DropDownList::showPopup() {
    emit droppingDown();
    QComboBox::showPopup();
}

bool DropDownList::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lineEdit() && e->type() == QEvent::MouseButtonDblClick) emit doubleClicked();
    return QComboBox::eventFilter(watched, e);
}

TSzemAd::TSzemAd(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "SzemAd", hu(kCaption),
               ui::FormStyle{ui::FormKind::StaysOnTop, {390, 322}, true, ui::TitleButtons::None, true}),
      ws_(ws) {
    Label2 = label(this, "Label2", "A Vsz. neve:", 11, 9);
    Edit1 = field(this, "Edit1", "A Vsz. neve", {10, 28, 249, 24});
    Label1 = label(this, "Label1", "A Vsz. kódja:", 10, 66);
    Label1->setFixedWidth(84);
    Shape1 = new Lamp(this);
    Shape1->setObjectName("Shape1");
    Shape1->setGeometry(96, 67, 15, 15);
    Shape1->hide();
    Edit4 = field(this, "Edit4", "A Vsz. kódja", {114, 64, 145, 24});
    codeValidator_ = new CodeValidator(*Edit4, ws.platform);
    Edit4->setValidator(codeValidator_);
    Edit4->setToolTip(ui::toQt(codeRule()));
    // The HTML protocol c:\kelmar\fkt\html\CODE.html must fit the 79 characters the desktop is handed.
    Edit4->setMaxLength(
        int(ui::kShellStartLimit - paths::HtmlFolder.size() - std::string_view(".html").size()));

    GroupBox2 = new QGroupBox(ui::toQt(hu("Neme")), this);
    GroupBox2->setObjectName("GroupBox2");
    GroupBox2->setGeometry(6, 100, 185, 45);
    RadioButton1 = new QRadioButton(ui::toQt(hu("férfi")), GroupBox2);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton1->setGeometry(32, 20, 70, 17);
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(ui::toQt(hu("nő")), GroupBox2);
    RadioButton2->setObjectName("RadioButton2");
    RadioButton2->setGeometry(112, 20, 60, 17);
    ui::TabEntersCheckedButton({RadioButton1, RadioButton2});

    Label4 = label(this, "Label4", "Szül. ideje.", 13, 159);
    Edit2 = field(this, "Edit2", "Szül. ideje", {8, 180, 161, 24});
    Label6 = label(this, "Label6", "A vizsg. időpontja:", 255, 171);
    Label6->setFixedWidth(130);
    Edit3 = field(this, "Edit3", "A vizsg. időpontja", {256, 190, 121, 24});
    Edit3->installEventFilter(this);
    Label3 = label(this, "Label3", "Isk. végzettsége:", 17, 227);
    ComboBox2 = dropDown(this, "ComboBox2", "Isk. végzettsége", {11, 247, 163, 24});
    Label5 = label(this, "Label5", "Vizsgálatvezető:", 213, 229);
    ComboBox1 = dropDown(this, "ComboBox1", "Vizsgálatvezető", {209, 249, 169, 24});
    // A caption labels its field also for a screen reader, which names a drop-down list by its label.
    const std::pair<QLabel*, QWidget*> captions[] = {{Label2, Edit1},     {Label1, Edit4},
                                                     {Label4, Edit2},     {Label6, Edit3},
                                                     {Label3, ComboBox2}, {Label5, ComboBox1}};
    for (const auto& [caption, field] : captions) caption->setBuddy(field);
    for (QLineEdit* e : {Edit1, Edit2, Edit3}) ui::FilterInput(*e, ws.platform);
    for (DropDownList* list : {ComboBox2, ComboBox1}) {
        ui::FilterInput(*list, ws.platform);
        ShowListValue(list, {});  // the lists' starting text, while their values are empty
    }

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(0, 322 - 39, 390, 39);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    ui::SetBackground(*Panel1, QColor(238, 225, 200));
    BitBtn1 = button(Panel1, "BitBtn1", "rendben", {248, 8, 124, 25}, ui::OkIcon());
    BitBtn2 = button(Panel1, "BitBtn2", "&súgó", {21, 8, 75, 25}, ui::HelpIcon());
    ui::PressedByReturn(*BitBtn1);  // from every field; the form has no cancelling button

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(100);

    on(Edit1, &QLineEdit::textChanged, [this] { Edit1Change(); });
    on(Edit2, &QLineEdit::textChanged, [this] { Edit2Change(); });
    on(Edit3, &QLineEdit::textChanged, [this] { Edit3Change(); });
    on(Edit4, &QLineEdit::textChanged, [this] { Edit4Change(); });
    on(ComboBox1, &QComboBox::editTextChanged, [this] { ComboBox1Change(); });
    on(ComboBox2, &QComboBox::editTextChanged, [this] { ComboBox2Change(); });
    on(ComboBox1, &DropDownList::droppingDown, [this] { ComboBox1DropDown(); });
    on(ComboBox2, &DropDownList::droppingDown, [this] { ComboBox2DropDown(); });
    on(ComboBox1, &DropDownList::doubleClicked, [this] { ComboBox1DblClick(); });
    on(ComboBox2, &DropDownList::doubleClicked, [this] { ComboBox2DblClick(); });
    on(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    on(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    on(Timer1, &QTimer::timeout, [this] { Timer1Timer(); });

    // The sex starts male (the run state's default). The archive is read at the first activation; a
    // missing folder is said now, and start-up goes on.
    ui::runGuarded(platform(), [&ws] {
        std::error_code ec;
        const auto folder = ws.drive.hostPath(paths::ArchiveFolder);
        if (!std::filesystem::is_directory(folder, ec))
            throw platform::FileError(paths::ArchiveFolder, std::filesystem::exists(folder, ec)
                                                                ? platform::FileError::Reason::NotAFolder
                                                                : platform::FileError::Reason::NotFound);
    });
}

void TSzemAd::ShowPersonalData() {
    const PersonalData p = ws_.exam.personal();  // setting a field writes its value back
    Edit1->setText(ui::toQt(SingleLineText(p.name)));
    SetCode(p.code);
    Edit2->setText(ui::toQt(SingleLineText(p.birthDate)));
    Edit3->setText(ui::toQt(SingleLineText(p.examDate)));
    ShowListValue(ComboBox2, p.schooling);
    ShowListValue(ComboBox1, p.examiner);
    (p.sex == Sex::Male ? RadioButton1 : RadioButton2)->setChecked(true);
}

void TSzemAd::ShowListValue(DropDownList* list, const std::string& value) {
    if (!value.empty()) {
        list->setEditText(ui::toQt(SingleLineText(value)));
        return;
    }
    const QSignalBlocker block(list);  // the starting text is no value
    list->setEditText(ui::toQt(hu(kChooseFromList)));
    (list == ComboBox1 ? ws_.exam.personal().examiner : ws_.exam.personal().schooling).clear();
}

void TSzemAd::SetCode(const std::string& code) {
    codeValidator_->verbatim = true;  // a code from a file name or the sibling program stands as it is
    Edit4->setText(ui::toQt(CleanCode(SingleLineText(code))));
    codeValidator_->verbatim = false;
    ws_.exam.personal().code = ui::fromQt(Edit4->text());  // also when the field already showed it
}

void TSzemAd::FormActivate() {
    ReadArchiveOnce();
    Shape1->hide();
    const auto& args = ws_.state.commandLine;
    if (args.size() == 1 && args[0] == "_tannew" && platform::fileExists(ws_.drive, paths::SubjectImportFile))
        ImportSubject();
}

void TSzemAd::ReadArchiveOnce() {
    if (archiveRead_) return;
    archiveRead_ = true;
    // A folder that cannot be read leaves the warning without names; the rest of the activation goes on.
    ui::runGuarded(platform(), [this] {
        for (const std::string& name : platform::listFiles(ws_.drive, paths::ArchiveFolder, "fkt")) {
            archiveCodes_.push_back(ArchiveCode(name));
            // Saving under the whole name (X.Y for x.y.fkt) replaces the file too: that code warns as well.
            const std::string whole = UpperAtoZ(name.substr(0, name.rfind('.')));
            if (whole != archiveCodes_.back()) archiveCodes_.push_back(whole);
        }
    });
}

void TSzemAd::ImportSubject() {
    const platform::Lines lines = platform::readLines(ws_.drive, paths::SubjectImportFile);
    // A file whose deletion failed (and was reported) is not imported again at every activation, over what
    // the examiner has typed since.
    if (lines == undeletedImport_) return;
    const SubjectImport s = ParseSubjectImport(lines);
    SetCode(s.code);
    Edit1->setText(ui::toQt(SingleLineText(s.name)));
    Edit2->setText(ui::toQt(SingleLineText(s.birthDate)));
    (s.sex == Sex::Male ? RadioButton1 : RadioButton2)->setChecked(true);
    undeletedImport_ = lines;
    platform::removeFile(ws_.drive, paths::SubjectImportFile);
    undeletedImport_.reset();
}

std::string TSzemAd::WarningCaption() const {
    return hu("felülírásra kerül: ") + ui::fromQt(Edit4->text()) + ".fkt";
}

void TSzemAd::Edit1Change() {
    ws_.exam.personal().name = ui::fromQt(Edit1->text());
    ws_.exam.changed();
}

void TSzemAd::Edit2Change() {
    ws_.exam.personal().birthDate = ui::fromQt(Edit2->text());
    ws_.exam.changed();
}

void TSzemAd::Edit3Change() {
    ws_.exam.personal().examDate = ui::fromQt(Edit3->text());
    ws_.exam.changed();
}

void TSzemAd::Edit4Change() {
    const std::string code = ui::fromQt(Edit4->text());
    ws_.exam.personal().code = code;
    ws_.exam.changed();
    Shape1->hide();
    // A code the program set may hold a..z in lower case; it names the same file all the same.
    if (FindArchivedCode(archiveCodes_, UpperAtoZ(code))) {
        Shape1->show();
        setCaption(WarningCaption());
    }
}

void TSzemAd::ComboBox1Change() {
    ws_.exam.personal().examiner = ui::fromQt(ComboBox1->currentText());
    ws_.exam.changed();
}

void TSzemAd::ComboBox2Change() {
    ws_.exam.personal().schooling = ui::fromQt(ComboBox2->currentText());
    ws_.exam.changed();
}

void TSzemAd::LoadList(DropDownList* list, const std::string& file) {
    // Read first: a missing file keeps the items the list had.
    const platform::Lines lines = platform::readLines(ws_.drive, file);
    const QSignalBlocker block(list);  // the text stays as it is, and so does its value
    const QString text = list->currentText();
    list->clear();
    for (const std::string& line : lines) list->addItem(ui::toQt(SingleLineText(line)));
    list->setCurrentIndex(list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    list->setEditText(text);
}

void TSzemAd::ComboBox1DropDown() {
    LoadList(ComboBox1, paths::ExaminerList);
}

void TSzemAd::ComboBox2DropDown() {
    LoadList(ComboBox2, paths::SchoolingList);
}

void TSzemAd::OpenListEditor(const char* kind) {
    ListKind = kind;
    ShowAbove(*ws_.VV_lista);
}

void TSzemAd::ComboBox1DblClick() {
    OpenListEditor("vv");
}

void TSzemAd::ComboBox2DblClick() {
    OpenListEditor("isk");
}

void TSzemAd::Edit3Enter() {
    if (Edit3->text().isEmpty()) ShowAbove(*ws_.Kalend);
}

void TSzemAd::ShowAbove(ui::Form& window) {
    // The window belongs to this form, so a modal run of the form does not block it: it stays non-modal.
    window.show();
    window.raise();
    window.activateWindow();
}

void TSzemAd::BitBtn1Click() {
    ws_.exam.personal().sex = RadioButton1->isChecked() ? Sex::Male : Sex::Female;
    ws_.exam.changed();
    ws_.exam.setCurrentExamFile(paths::ArchiveFolder + "\\" + ui::fromQt(Edit4->text()));
    hide();
}

void TSzemAd::BitBtn2Click() {
    platform().message(
        hu("A személyi adatok kitöltése\n\n"
           "A Vsz. kódja: ezen a néven kerül a vizsgálat az archívumba (") +
        paths::ArchiveFolder + hu("\\KÓD.fkt). ") + codeRule() +
        hu(" Ha már van ilyen nevű vizsgálat, a kód mellett villog a jelzőlámpa, a címsorban a "
           "\"felülírásra kerül\" figyelmeztetés: mentéskor a régi fájl helyébe az új kerül.\n\n"
           "A vizsg. időpontja: az üres mezőbe lépve megnyílik a naptár; a napra duplán kattintva vagy az "
           "\"O.K.\" gombbal kerül a dátum a mezőbe.\n\n"
           "Isk. végzettsége, Vizsgálatvezető: a lista minden lenyitáskor a fájlból töltődik be; a mezőre "
           "duplán "
           "kattintva a lista szerkeszthető.\n\n"
           "\"rendben\": rögzíti a Vsz. nemét és a mentéskor felajánlott fájlnevet, és bezárja az ablakot."));
}

void TSzemAd::Timer1Timer() {
    const bool toSquare = Shape1->look() == Lamp::Look::Circle;
    Shape1->setLook(toSquare ? Lamp::Look::Square : Lamp::Look::Circle);
    if (!toSquare) return;
    if (!Shape1->isHidden())
        setCaption(caption() != WarningCaption() ? WarningCaption() : std::string());
    else
        setCaption(hu(kCaption));
}

void TSzemAd::showEvent(QShowEvent* e) {
    ui::Form::showEvent(e);
    if (!e->spontaneous()) {
        // The activation that follows hides the lamp and reads the archive the first time: done here, the
        // first paint already shows what the activation leaves, and the window is drawn once.
        ReadArchiveOnce();
        Shape1->hide();
        Edit1->setFocus();  // each opening begins at the name
    }
    Timer1->start();
}

void TSzemAd::hideEvent(QHideEvent* e) {
    Timer1->stop();  // nobody sees the lamp or the caption of a hidden form
    ui::Form::hideEvent(e);
}

void TSzemAd::closeEvent(QCloseEvent* e) {
    e->ignore();  // "rendben" is the only way to close the form: a close box that the desktop adds does that
    if (e->spontaneous()) ui::runGuarded(platform(), [this] { BitBtn1Click(); });
}

bool TSzemAd::eventFilter(QObject* watched, QEvent* e) {
    // Entering the field by the Tab key or a click, not the return of the focus with the window's activation.
    if (watched == Edit3 && e->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            ui::runGuarded(platform(), [this] { Edit3Enter(); });
    }
    return ui::Form::eventFilter(watched, e);
}

}  // namespace fkt
