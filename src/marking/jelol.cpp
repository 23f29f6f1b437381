/*
 * Lets the examiner enter, delete and review marks with the mouse or the keyboard, and shows the
 * resulting GCR points. The grid belongs to the examination and the current picture to the shared
 * state, so this window holds only the parenthesis mode itself. A press on a mark button goes
 * through EnterMark, which changes the grid, reports the change to the examination and then has
 * ShowGcr fetch the score and redraw. Moving the pointer over a mark button enters nothing: it
 * selects the cell the mark would go to and updates the help and example windows.
 */
#include "marking/jelol.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <functional>

#include "marking/gcr.h"
#include "marking/info.h"
#include "marking/jelcs.h"
#include "marking/kep.h"
#include "marking/mark_entry.h"
#include "marking/marking_keys.h"
#include "marking/peldak.h"
#include "marking/similar_panel.h"
#include "marking/valaszok.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "shell/window_set.h"
#include "ui/grid_view.h"
#include "ui/icons.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace fkt {
namespace {

// A push button that reports a press of any mouse button and the pointer moving over it. Its click, which
// the keyboard gives too, is what marks must not be entered with.
class PointerButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    // Either may be left empty: the parenthesis button sets only onPointer and is worked by its
    // click.
    std::function<void()> onPress, onPointer;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        QPushButton::mousePressEvent(e);
        // QPushButton ignores presses of buttons other than the left one, which would pass them on
        // to the parent window. Accepting the event keeps them here.
        e->accept();
        // Comes last because entering a mark can open a modal dialog, and the base class should
        // have finished with the press by then.
        if (onPress) onPress();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        QPushButton::mouseMoveEvent(e);
        if (onPointer) onPointer();
    }
    // Covers the pointer arriving on the button, for which Qt need not send a move event.
    void enterEvent(QEnterEvent* e) override {
        QPushButton::enterEvent(e);
        if (onPointer) onPointer();
    }
};

constexpr QSize kFace(20, 20);

// The face of a mark button: its letter in blue.
QPixmap LetterPicture(const char* letter, bool underlined) {
    QPixmap picture(kFace);
    // A new QPixmap has undefined contents, so it must be cleared before anything is drawn.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    QFont font("Arial");
    font.setPixelSize(15);
    font.setBold(true);
    font.setUnderline(underlined);
    p.setFont(font);
    p.setPen(QColor(0, 0, 255));
    p.drawText(picture.rect(), Qt::AlignCenter, QString::fromLatin1(letter));
    return picture;
}

QPixmap CrossPicture() {
    QPixmap picture(kFace);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 0, 0), 3));
    p.drawLine(5, 5, 15, 15);
    p.drawLine(15, 5, 5, 15);
    return picture;
}

// The faces of BitBtn1..BitBtn11: E' I' M' for O-D, E E I I M for E-D (underlined for EE and II), e i m
// for N-P.
struct Face {
    const char* letter;
    bool underlined;
};
// Parallel to kPlaces and to the numbers MarkCodeOf takes: entry k - 1 belongs to code k in all of
// them, so a reordering must be made everywhere.
constexpr Face kFaces[11] = {{"E'", false}, {"I'", false}, {"M'", false}, {"E", false},
                             {"E", true},   {"I", false},  {"I", true},   {"M", false},
                             {"e", false},  {"i", false},  {"m", false}};

// Where each mark button stands: the grid column it fills (O-D, E-D twice, N-P) and its band (E, I, M).
struct Place {
    int slot;
    int band;
};
constexpr Place kPlaces[11] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}, {1, 1},
                               {2, 1}, {1, 2}, {3, 0}, {3, 1}, {3, 2}};

constexpr QSize kClientSize(376, 242);
constexpr int kButtonsLeft = 266, kButtonsTop = 32, kButtonStep = 26, kBandStep = 30, kButtonSize = 25;

void setTextIfChanged(QLineEdit* field, const QString& text) {
    // setText drops the selection and moves the cursor even when the text is equal. Skipping it
    // leaves a selection alone while the window is merely refreshed.
    if (field->text() != text) field->setText(text);
}

QLineEdit* ReadOnlyField(QWidget* parent, const char* objectName, const QString& text, const QRect& place) {
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(objectName);
    field->setReadOnly(true);
    field->setGeometry(place);
    return field;
}

}  // namespace

TJeloles::TJeloles(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "Jeloles", hu("A felvett vizsgálat jelölése"),
               ui::FormStyle{ui::FormKind::StaysOnTop, kClientSize, true, ui::TitleButtons::None}),
      ws_(ws) {
    // The grid belongs to the examination, not to this window; the constructor fills in its
    // heading row, picture numbers and keys.
    MarkingGrid& g = ws.exam.marks();
    const char* headers[] = {"Kép", "O-D", "E-D", "N-P", "  ( )", "GCR", "pont"};
    for (int c = 0; c < 7; ++c) g.setCell(c, 0, hu(headers[c]));
    for (int p = 1; p <= kPictureCount; ++p) g.setCell(0, p, std::to_string(p) + ".");
    LabelGcrKeys(g, ws.exam.gcrKeys());

    ui::SetBackground(*this, QColor(255, 255, 0));

    BitBtn14 = new QPushButton(ui::toQt(hu("     előző kérdés")), this);
    BitBtn14->setObjectName("BitBtn14");
    BitBtn14->setGeometry(4, 4, 112, 24);
    on(BitBtn14, &QPushButton::clicked, [this] { BitBtn14Click(); });
    Edit1 = ReadOnlyField(this, "Edit1", "1.", {122, 5, 36, 22});
    Edit1->setAccessibleName(ui::toQt(hu("kép száma")));
    Edit1->setAlignment(Qt::AlignCenter);
    BitBtn15 = new QPushButton(ui::toQt(hu("következő kérdés")), this);
    BitBtn15->setObjectName("BitBtn15");
    BitBtn15->setGeometry(164, 4, 112, 24);
    BitBtn15->setIcon(ui::ArrowIcon(false));
    BitBtn15->setLayoutDirection(Qt::RightToLeft);  // the arrow on the right of the text
    on(BitBtn15, &QPushButton::clicked, [this] { BitBtn15Click(); });

    StringGrid1 = new ui::GridView(g, {25, 37, 35, 34, 29, 41, 27}, 20, this);  // "pont" whole
    StringGrid1->setObjectName("StringGrid1");
    StringGrid1->setAccessibleName(ui::toQt(hu("jelölések")));
    StringGrid1->setGeometry(4, 32, 257, 179);
    QPalette gridColours = StringGrid1->palette();  // a grid in the usual colours on the yellow window
    gridColours.setColor(QPalette::Window, QGuiApplication::palette().color(QPalette::Window));
    StringGrid1->setPalette(gridColours);

    for (int k = 1; k <= 11; ++k) {
        auto* b = new PointerButton(this);
        b->setObjectName(QString("BitBtn%1").arg(k));
        b->setAccessibleName(QString::fromLatin1(MarkCodeOf(k).code.data(), 2) + ui::toQt(hu(" jel")));
        b->setToolTip(QString::fromLatin1(MarkCodeOf(k).code.data(), 2) + " (" + ui::toQt(MarkKeyHint(k)) +
                      ")");
        b->setIcon(LetterPicture(kFaces[k - 1].letter, kFaces[k - 1].underlined));
        b->setIconSize(kFace);
        const Place& place = kPlaces[k - 1];
        // Code 5 has slot 2 and band 0, so it stands at 266 + 2 * 26 = 318, 32. Code 11 has slot 3
        // and band 2 and stands at 344, 92, ending at 369 within the width of 376.
        b->setGeometry(kButtonsLeft + place.slot * kButtonStep, kButtonsTop + place.band * kBandStep,
                       kButtonSize, kButtonSize);
        // Without tracking, Qt sends move events only while a mouse button is held down.
        b->setMouseTracking(true);
        // Bound to the press rather than to clicked, so that Space on a focused button enters no
        // mark. k is captured by value because the loop variable is gone when the callback runs.
        b->onPress = ui::guarded(platform(), [this, k] { MarkButtonMouseDown(k); });
        b->onPointer = ui::guarded(platform(), [this, k] { MarkButtonMouseMove(k); });
        MarkButtons[k - 1] = b;
    }

    // 32 + 3 * 30 + 6 = 128, the row shared by the parenthesis and delete buttons.
    const int belowBands = kButtonsTop + 3 * kBandStep + 6;
    auto* parenthesis = new PointerButton("( )", this);
    parenthesis->setObjectName("BitBtn12");
    parenthesis->setAccessibleName(ui::toQt(hu("zárójeles jelölés")));
    parenthesis->setToolTip(ui::toQt(hu("Zárójeles jelölés előtt nyomja meg! (billentyű: „(”)")));
    parenthesis->setGeometry(kButtonsLeft, belowBands, kButtonSize, kButtonSize);
    parenthesis->setIconSize(QSize(16, 16));
    parenthesis->setMouseTracking(true);
    parenthesis->onPointer = ui::guarded(platform(), [this] { BitBtn12MouseMove(); });
    // Unlike the mark buttons this one uses clicked, so the keyboard can switch the mode as well.
    on(parenthesis, &QPushButton::clicked, [this] { BitBtn12Click(); });
    BitBtn12 = parenthesis;
    BitBtn13 = new QPushButton(this);
    BitBtn13->setObjectName("BitBtn13");
    BitBtn13->setAccessibleName(ui::toQt(hu("törlés")));
    BitBtn13->setToolTip(ui::toQt(hu("Törléshez aktivizálja (billentyű: Delete)")));
    BitBtn13->setIcon(CrossPicture());
    BitBtn13->setIconSize(kFace);
    BitBtn13->setGeometry(kButtonsLeft + 3 * kButtonStep, belowBands, kButtonSize, kButtonSize);
    on(BitBtn13, &QPushButton::clicked, [this] { BitBtn13Click(); });

    GCRosszesito =
        ReadOnlyField(this, "GCRosszesito", ui::toQt(hu("GCR érték összesen:")), {4, 216, 170, 22});
    gcrT = ReadOnlyField(this, "gcrT", "T=", {180, 216, 60, 22});
    GCRosszesito->setAccessibleName(ui::toQt(hu("GCR érték összesen")));
    gcrT->setAccessibleName(ui::toQt(hu("GCR T-pont")));

    Similar = new SimilarAnswersPanel(ws, this);
    // Placed just below the normal client area; it comes into view when ShowSimilarAnswers makes
    // the window taller.
    Similar->setGeometry(0, kClientSize.height(), kClientSize.width(), Similar->sizeHint().height());
    Similar->hide();
    BitBtn16 = new QPushButton(ui::toQt(hu("Hasonlók")), this);
    BitBtn16->setObjectName("BitBtn16");
    BitBtn16->setAccessibleName(ui::toQt(hu("Hasonló korábbi válaszok")));
    BitBtn16->setToolTip(ui::toQt(hu("Hasonló korábbi válaszok az archívumból: mutatja vagy elrejti")));
    BitBtn16->setCheckable(true);
    BitBtn16->setGeometry(kButtonsLeft, 186, 3 * kButtonStep + kButtonSize, 24);
    on(BitBtn16, &QPushButton::toggled, [this] { ShowSimilarAnswers(BitBtn16->isChecked()); });
    // textChanged is also emitted for text set by the program, which is what makes it work for a
    // read-only field. Whatever route changes the picture number shown, the similar answers
    // follow.
    on(Edit1, &QLineEdit::textChanged, [this] { Similar->Schedule(); });  // another picture
    // A press with the mouse leaves the keyboard where it was, in the grid, so that the letters of the next
    // code go on marking; the buttons are reached with Tab.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setFocusPolicy(Qt::TabFocus);
    StringGrid1->setFocus();
    AddMarkKeys(*this);
    AddPictureKeys(*this, ws, PictureKeyboard::Stays);
}

void TJeloles::ShowSimilarAnswers(bool shown) {
    // setChecked would otherwise emit toggled, whose handler calls this method again. With the
    // blocker the method serves both a click on the button and a direct call, and the button
    // agrees with the panel either way.
    const QSignalBlocker blocker(BitBtn16);
    BitBtn16->setChecked(shown);
    Similar->setVisible(shown);
    // The height is always reckoned from kClientSize, not from the present size, so repeated calls
    // do not add up.
    setFixedSize(kClientSize + QSize(0, shown ? Similar->height() : 0));
    Similar->Schedule();
}

bool TJeloles::SimilarAnswersShown() const {
    return BitBtn16->isChecked();
}

// The current picture and the marks are shared with other windows, so both are read afresh
// whenever this one is activated.
void TJeloles::FormActivate() {
    ShowCurrentPicture();
    ShowGcr();
    Similar->Schedule();
}

void TJeloles::ShowGcr() {
    // The points go into the grid before RefreshGrid at the end, so that the redraw includes them.
    WriteGcrPoints(ws_.exam.marks(), ws_.exam.score().gcr);
    setTextIfChanged(GCRosszesito, ui::toQt(GcrTotalText(ws_.exam.gcr())));
    setTextIfChanged(gcrT, ui::toQt(GcrTScoreText(ws_.exam.gcr())));
    RefreshGrid();
}

void TJeloles::RefreshGrid() {
    StringGrid1->refresh();
}

void TJeloles::ShowCurrentPicture() {
    setTextIfChanged(Edit1, QString("%1.").arg(ws_.state.CurrentPicture));
}

void TJeloles::EnterMark(const MarkCode& code) {
    const MarkEntryOutcome outcome =
        fkt::EnterMark(ws_.exam.marks(), ws_.state.CurrentPicture, code, parenthesisMode_, [this] {
            ws_.JelCsere->setCaption(hu("Túl sok jel !!!"));
            platform().runModal(*ws_.JelCsere);
        });
    // Nothing has been entered, so the method leaves before the mode is cleared: parenthesis mode
    // stays on for the next attempt, and no change is reported.
    if (outcome == MarkEntryOutcome::Duplicate) {
        platform().beep();
        return;
    }
    // Remembered because the flag is cleared at once, while the LED is changed only at the end.
    const bool endsMode = parenthesisMode_;
    parenthesisMode_ = false;
    // Must come before ShowGcr, which takes its points and figures from the examination and not
    // from the grid.
    ws_.exam.changed();
    ShowGcr();
    // Last, so that a missing or broken "off" picture is reported once and leaves the entry complete.
    if (endsMode) ShowLed(paths::LedOff);
}

void TJeloles::MarkButtonMouseDown(int number) {
    EnterMark(MarkCodeOf(number));
}

void TJeloles::MarkButtonMouseMove(int number) {
    const int picture = ws_.state.CurrentPicture;
    StringGrid1->scrollToFirstRow(picture);
    // In parenthesis mode the mark would go to the parenthesised column whatever its code, so that
    // cell is selected instead of the code's own.
    StringGrid1->selectCell(parenthesisMode_ ? MarkColumn::Parenthesised : MarkCodeOf(number).column,
                            picture);
    // Called on each pointer move; ShowMarkingHelp returns at once while the code stays the same.
    ws_.InfoKeret->ShowMarkingHelp(number);
    ws_.Peldatar->ShowExample(number, picture);
}

void TJeloles::BitBtn12MouseMove() {
    StringGrid1->selectCell(MarkColumn::Parenthesised, ws_.state.CurrentPicture);
}

void TJeloles::BitBtn12Click() {
    // A second press cancels the mode; otherwise the next mark entered ends it.
    parenthesisMode_ = !parenthesisMode_;
    ShowLed(parenthesisMode_ ? paths::LedOn : paths::LedOff);
    ShowGcr();
}

void TJeloles::ShowLed(const std::string& path) {
    if (!platform::fileExists(ws_.drive, path)) {
        platform().message(hu("Egy fájl hiányzik, telepítse újra a programot!"));
        return;
    }
    // The text is removed only after the picture has loaded, so if loading throws, the button
    // still shows its "( )".
    BitBtn12->setIcon(LoadBitmap(ws_.drive, path));
    BitBtn12->setText({});
}

void TJeloles::BitBtn13Click() {
    // Set on each use, because EnterMark gives the same dialog another caption.
    ws_.JelCsere->setCaption(hu("Törlés!"));
    // No changed() is needed after this: the dialog's OK reports the change itself before hiding,
    // and ShowGcr then shows the new score.
    platform().runModal(*ws_.JelCsere);
    ShowGcr();
}

void TJeloles::BitBtn14Click() {
    // Stops at picture 1 without wrapping round; the rest still runs there.
    if (ws_.state.CurrentPicture > 1) --ws_.state.CurrentPicture;
    ShowCurrentPicture();
    ws_.exam.changed();  // the journal keeps the picture
}

void TJeloles::BitBtn15Click() {
    // Stops at the last picture. Unlike the step back, this one ends in GoToPicture, so that the
    // other windows move on too.
    if (ws_.state.CurrentPicture < kPictureCount) ++ws_.state.CurrentPicture;
    ShowCurrentPicture();
    GoToPicture(ws_, ws_.state.CurrentPicture);
}

}  // namespace fkt
