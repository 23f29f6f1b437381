/*
 * Loads a guide text into an editable memo, writes it back over the same file and passes passages
 * to the notepad. OpenGuide ties the memo to a path in file_, and that path is where saving
 * writes. The enabled state of the two actions follows the user: text changes switch on saving,
 * and mouse releases switch copying on or off according to the selection. Both actions start
 * disabled.
 */
#include "reports/help.h"

#include <functional>

#include <QAction>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "reports/notes.h"
#include "shell/window_set.h"
#include "ui/input_filter.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace fkt {
namespace {

// A memo that reports the release of a mouse button after it has settled its selection.
class GuideMemo : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    // May stay empty; a release then does nothing beyond the memo's own handling.
    std::function<void()> released;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        QPlainTextEdit::mouseReleaseEvent(e);
        if (released) released();
    }
};

}  // namespace

THelpAblak::THelpAblak(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "HelpAblak", "",
               ui::FormStyle{ui::FormKind::StaysOnTop, {475, 346}, false, ui::TitleButtons::CloseOnly}),
      ws_(ws) {
    MainMenu1 = ui::TopMenuBar(*this);
    auto item = [this](const char* objectName, const char* caption, const char* hint, const QKeySequence& key,
                       void (THelpAblak::*handler)()) {
        QAction* a = MainMenu1->addAction(ui::toQt(hu(caption)));
        a->setObjectName(objectName);
        a->setToolTip(ui::toQt(hu(hint)));
        a->setStatusTip(a->toolTip());
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);  // the shortcut works wherever the focus is in the window
        on(a, &QAction::triggered, [this, handler] { (this->*handler)(); });
        return a;
    };
    ments1 = item("ments1", "&Mentés", "menti a változásokat", QKeySequence(Qt::CTRL | Qt::Key_M),
                  &THelpAblak::Ment_gombClick);
    Noteszbe1 = item("Noteszbe1", "&Noteszbe", "a kijelölt részt a noteszbe másolja",
                     QKeySequence(Qt::CTRL | Qt::Key_N), &THelpAblak::Notesz_GombClick);

    auto* memo = new GuideMemo(this);
    // A release over the text goes to the memo rather than straight to the form, so this callback
    // brings it to the same FormMouseUp that the form's own override calls.
    memo->released = [this] { ui::runGuarded(platform(), [this] { FormMouseUp(); }); };
    Memo1 = memo;
    Memo1->setObjectName("Memo1");
    ui::FilterFileText(*Memo1, ws.platform);
    Memo1->setAccessibleName(ui::toQt(hu("útmutató szövege")));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(false);
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    Memo1->setFont(font);
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Text, QColor(0, 0, 128));
    Memo1->setPalette(pal);
    ui::EdgeToEdgeLayout(*this)->addWidget(Memo1);
    on(Memo1, &QPlainTextEdit::textChanged, [this] { Memo1Change(); });

    ments1->setEnabled(false);
    Noteszbe1->setEnabled(false);
}

// file_ changes only after the text has been read. When the file is missing or the read throws,
// the memo and file_ both stay with the previous guide, so a save cannot put one guide's text
// under another's path. HelpFile takes the new path in either case.
void THelpAblak::OpenGuide(const std::string& path) {
    ws_.state.HelpFile = path;
    if (platform::fileExists(ws_.drive, path)) {
        Memo1->setPlainText(ui::linesToQt(platform::readLines(ws_.drive, path)));
        file_ = path;
    } else {
        platform().message(hu("Hiányzik egy fájl, telepítse újra a programot!"));
    }
    show();
    raise();
    activateWindow();
    // Replacing the text fires textChanged, and with file_ still set from an earlier guide
    // Memo1Change enables saving. This switches it off again, since a freshly loaded text has no
    // changes.
    ments1->setEnabled(false);
}

void THelpAblak::FormActivate() {
    setCaption(file_);
    ments1->setEnabled(false);
    Noteszbe1->setEnabled(false);
}

void THelpAblak::Memo1Change() {
    // Without a guide text of its own the window has nowhere to save to.
    if (!file_.empty()) ments1->setEnabled(true);
}

// Works in both directions: a click that clears the selection disables the action again.
void THelpAblak::FormMouseUp() {
    Noteszbe1->setEnabled(Memo1->textCursor().hasSelection());
}

void THelpAblak::mouseReleaseEvent(QMouseEvent* e) {
    ui::Form::mouseReleaseEvent(e);
    ui::runGuarded(platform(), [this] { FormMouseUp(); });
}

// The action is disabled after the write, so a write that throws leaves it enabled and the user
// can try again.
void THelpAblak::Ment_gombClick() {
    if (file_.empty()) return;
    platform::writeLines(ws_.drive, file_, ui::linesFromQt(Memo1->toPlainText()));
    ments1->setEnabled(false);
}

// Disabled once the passage has been handed over; the next mouse release that finds a selection
// enables it again.
void THelpAblak::Notesz_GombClick() {
    ws_.Notesz->AppendToNotepad(*Memo1);
    Noteszbe1->setEnabled(false);
}

}  // namespace fkt
