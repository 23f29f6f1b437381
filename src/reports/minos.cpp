/*
 * Shows analysis texts beside the pictures and marks of three situation groups. Everything
 * belonging to a group is found by its index 0 to 2 in kSituationGroups, and the signal handlers
 * carry that index. Activation fills in the marks and loads the general text; a group's button
 * loads that group's text, highlights its box and shows the picture of its current tab. A change
 * of tab changes the picture alone. All the texts share one memo, from which passages go to the
 * notepad.
 */
#include "reports/minos.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/file_error.h"
#include "platform/text_file.h"
#include "reports/notes.h"
#include "reports/situation_groups.h"
#include "shell/window_set.h"
#include "ui/icons.h"
#include "ui/input_filter.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace fkt {
namespace {

const QColor kYellow(255, 255, 0);

// Asks for the palette at each call, so a box that loses its highlight gets the menu colour in
// force at that moment.
QColor menuColour() {
    return QApplication::palette("QMenu").color(QPalette::Window);
}

QLabel* label(const char* text, QWidget* parent, const QRect& geometry) {
    auto* l = new QLabel(ui::toQt(hu(text)), parent);
    l->setGeometry(geometry);
    return l;
}

}  // namespace

TMinos_elemz::TMinos_elemz(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "Minos_elemz", hu("A FKT válaszok minőségi elemzése"),
               ui::FormStyle{ui::FormKind::StaysOnTop, {615, 442}, true, ui::TitleButtons::CloseOnly, true}),
      ws_(ws) {
    ui::SetBackground(*this, QColor(0, 255, 0));  // lime

    // Entry g of each table is the member that the loop fills for kSituationGroups[g]. The numbers
    // in the names do not follow the index: group 0 has GroupBox2 beside TabSet1 and SpeedButton1.
    QGroupBox** boxes[] = {&GroupBox2, &GroupBox1, &GroupBox3};
    QTabBar** tabs[] = {&TabSet1, &TabSet2, &TabSet3};
    QLineEdit** fields[] = {&Felettes, &Agressziv, &Enyhitett};
    QToolButton** buttons[] = {&SpeedButton1, &SpeedButton2, &SpeedButton3};
    const char* buttonNames[] = {"SpeedButton1", "SpeedButton2", "SpeedButton3"};
    for (int g = 0; g < 3; ++g) {
        const SituationGroup& group = kSituationGroups[g];
        auto* box = new QGroupBox(ui::toQt(hu(group.caption)), this);
        box->setObjectName(QString::fromLatin1(group.box.data(), group.box.size()));
        // The boxes start at 6, 110 and 214. Each is 100 high, which leaves a gap of 4, and the
        // last ends at 314, above Panel1 at 320.
        box->setGeometry(8, 6 + g * 104, 395, 100);
        ui::SetBackground(*box, menuColour());
        *boxes[g] = box;

        auto* tab = new QTabBar(box);
        tab->setObjectName(QString::fromLatin1(group.tabSet.data(), group.tabSet.size()));
        tab->setGeometry(10, 20, 320, 24);
        tab->setExpanding(false);
        tab->setDrawBase(false);
        for (int p : group.pictures) tab->addTab(QString::number(p) + ".");
        tab->setCurrentIndex(0);
        // Connected after the tabs are added, because a QTabBar makes its first tab current and
        // emits currentChanged. ShowTabPicture would then run during construction, before Ssz and
        // Image1 exist.
        on(tab, &QTabBar::currentChanged, [this, g] { ShowTabPicture(g); });
        connect(tab, &QTabBar::tabBarClicked, this,
                [this, g](int index) { ui::runGuarded(platform(), [&] { TabSetMouseDown(g, index); }); });
        *tabs[g] = tab;

        // label takes a bare pointer, so the length of the text is lost on the way; the group's
        // text has to end in a NUL.
        label(group.desirable.data(), box, {10, 50, 300, 16});
        label("jelölt:", box, {10, 74, 40, 16});
        auto* field =
            new QLineEdit(QString::fromLatin1(group.marksField.data(), group.marksField.size()), box);
        // The field's first text is its own name, reused here as the object name. FormActivate
        // later replaces the text with the group's marks.
        field->setObjectName(field->text());
        field->setAccessibleName(ui::toQt(hu("jelölt")));
        field->setGeometry(52, 72, 278, 20);
        field->setEnabled(false);
        QPalette readable = field->palette();  // disabled, yet the marks must stay legible
        readable.setColor(QPalette::Disabled, QPalette::Text,
                          readable.color(QPalette::Active, QPalette::Text));
        field->setPalette(readable);
        *fields[g] = field;

        auto* button = new QToolButton(box);
        button->setObjectName(buttonNames[g]);
        button->setIcon(ui::PictureIcon());
        button->setIconSize({24, 24});
        button->setAccessibleName(ui::toQt(hu(group.caption)));
        button->setGeometry(345, 30, 40, 40);
        on(button, &QToolButton::clicked, [this, g] { ShowGroup(g); });
        *buttons[g] = button;
    }

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(411, 10, 196, 247);
    // Stretches every picture to the label's 196 by 247, whatever its own size or proportions.
    Image1->setScaledContents(true);
    // Created after Image1 with the same parent, so it lies on top of the picture. Its left edge
    // at 411 + 196 - 32 = 575 puts it in the picture's upper right corner.
    Ssz = new QPushButton("Ssz", this);
    Ssz->setObjectName("Ssz");
    Ssz->setGeometry(411 + 196 - 32, 10, 32, 20);
    Ssz->setEnabled(false);

    Panel2 = new QFrame(this);
    Panel2->setObjectName("Panel2");
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Raised);
    Panel2->setGeometry(411, 264, 196, 50);
    // Yellow from the start, while the boxes have the menu colour: this marks the general text,
    // which FormActivate loads.
    ui::SetBackground(*Panel2, kYellow);
    SpeedButton4 = new QPushButton(ui::toQt(hu("általános")), Panel2);
    SpeedButton4->setObjectName("SpeedButton4");
    SpeedButton4->setGeometry(8, 10, 180, 30);
    on(SpeedButton4, &QPushButton::clicked, [this] { SpeedButton4Click(); });

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setGeometry(0, 320, 615, 122);
    ui::SetBackground(*Panel1, kYellow);
    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName("Memo1");
    ui::FilterInput(*Memo1, ws.platform);
    Memo1->setAccessibleName(ui::toQt(hu("elemzés szövege")));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setGeometry(8, 8, 500, 106);
    Notesz_Gomb = new QPushButton(ui::toQt(hu("Noteszbe")), Panel1);
    Notesz_Gomb->setObjectName("Notesz_Gomb");
    Notesz_Gomb->setGeometry(516, 8, 91, 30);
    on(Notesz_Gomb, &QPushButton::clicked, [this] { Notesz_GombClick(); });
    // The four texts belong to the installation; they are not saved from here.
    BitBtn2 = new QPushButton(ui::toQt(hu("Ment")), Panel1);
    BitBtn2->setObjectName("BitBtn2");
    BitBtn2->setGeometry(516, 44, 91, 30);
    BitBtn2->setEnabled(false);
}

void TMinos_elemz::FormActivate() {
    // The marks first, so that a missing text never leaves the marks of an earlier examination in view.
    const std::array<QLineEdit*, 3> fields = marksFields();
    for (int g = 0; g < 3; ++g)
        fields[g]->setText(ui::toQt(GroupMarks(ws_.exam.marks(), kSituationGroups[g])));
    LoadText(GeneralAnalysisText);
}

// Replaces the whole content of the memo, typed changes included; a passage worth keeping has to
// go to the notepad before another text is loaded.
void TMinos_elemz::LoadText(const std::string& file) {
    analysisTextFile_ = file;
    Memo1->setPlainText(ui::linesToQt(platform::readLines(ws_.drive, file)));
}

void TMinos_elemz::ShowTabPicture(int group) {
    const SituationGroup& g = kSituationGroups[group];
    const int index = tabSets()[group]->currentIndex();
    // currentIndex is -1 when a tab bar has no current tab, and that must not reach g.pictures.
    if (index < 0 || index >= static_cast<int>(g.pictures.size())) return;
    const int picture = g.pictures[index];
    Ssz->setText(QString::number(picture) + ".");
    const std::string file = paths::PictureFile(picture);
    // The default limit of readFile is 1 MiB, too little for a large bitmap, so the picture limit
    // of 64 MiB is passed. A size within it also fits the uint cast below.
    const std::string bytes = platform::readFile(ws_.drive, file, platform::kPictureLimit);
    QPixmap pixmap;
    // No format is named, so Qt recognises it from the content. Data it cannot decode is reported
    // as a FileError, the same type a failed read throws.
    if (!pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size())))
        throw platform::FileError(file, platform::FileError::Reason::Other, "a kép nem olvasható");
    Image1->setPixmap(pixmap);
}

// Handles a click on the tab that is already current, for which currentChanged is not emitted. On
// a click on another tab, tabBarClicked comes before the change, so the indexes differ here and
// currentChanged loads the new picture once.
void TMinos_elemz::TabSetMouseDown(int group, int index) {
    if (index == tabSets()[group]->currentIndex()) ShowTabPicture(group);
}

// Recolours all three boxes and Panel2 at each call, so at most one of them is yellow and no
// earlier highlight has to be remembered.
void TMinos_elemz::Highlight(QWidget* shown) {
    for (QGroupBox* box : groupBoxes()) ui::SetBackground(*box, box == shown ? kYellow : menuColour());
    ui::SetBackground(*Panel2, Panel2 == shown ? kYellow : menuColour());
}

// The text comes first: if it cannot be read, the highlight and the picture stay as they were. If
// the picture fails, the text and highlight already belong to the new group.
void TMinos_elemz::ShowGroup(int group) {
    LoadText(kSituationGroups[group].textFile);
    Highlight(groupBoxes()[group]);
    ShowTabPicture(group);
}

// Changes the text and the highlight; Image1 and Ssz keep the picture shown last.
void TMinos_elemz::SpeedButton4Click() {
    LoadText(GeneralAnalysisText);
    Highlight(Panel2);
}

void TMinos_elemz::Notesz_GombClick() {
    ws_.Notesz->AppendToNotepad(*Memo1);
}

}  // namespace fkt
