/*
 * Turns key presses into the calls that the mouse would cause. Mark keys pass through one event
 * filter shared by the marking window and its controls, which gathers letters in its MarkKeys
 * until a code is complete and then calls the window's handlers. Picture keys are shortcuts that
 * step from the current picture through GoToPicture. The hint texts spell their keys from the same
 * code table.
 */
#include "marking/marking_keys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>
#include <algorithm>

#include "marking/jelol.h"
#include "marking/mark_keys.h"
#include "marking/valaszok.h"
#include "model/mark_code.h"
#include "platform/cp1250.h"
#include "shell/window_set.h"
#include "ui/form.h"

namespace fkt {
namespace {

// Whether the keyboard writes into the control: there the letters are its text, not marks.
bool TakesText(QObject* control) {
    // A read-only field does not count, so letters typed there are still marks. QPlainTextEdit
    // does not derive from QTextEdit, hence the separate tests.
    if (auto* line = qobject_cast<QLineEdit*>(control)) return !line->isReadOnly();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) return !memo->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(control)) return !text->isReadOnly();
    return false;
}

// The marking window's letters, "(" and Delete, wherever its keyboard focus is, but in a field that takes
// text. Keys with Ctrl, Alt or Meta are left to the shortcuts (the picture keys, the main menu's access
// keys).
class MarkKeyFilter : public QObject {
public:
    explicit MarkKeyFilter(TJeloles& window) : QObject(&window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || TakesText(watched)) return false;
        auto* key = static_cast<QKeyEvent*>(e);
        // Shift is not in the list: capitals and a shifted "(" have to come through.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        if (key->key() == Qt::Key_Delete) {
            keys_.reset();
            if (!key->isAutoRepeat()) run([this] { window_.BitBtn13Click(); });
            return true;
        }
        const QString text = key->text();
        if (text.size() != 1) return false;
        const QChar c = text[0];
        if (c == QLatin1Char('(')) {
            keys_.reset();
            if (!key->isAutoRepeat()) run([this] { window_.BitBtn12Click(); });
            return true;
        }
        // Tested before the cast to char below, which would cut a character such as U+0151 down to
        // an unrelated byte.
        if (c.unicode() >= 128 || !c.isLetter()) return false;
        if (key->isAutoRepeat()) return true;  // a held key is one letter
        const int code = keys_.type(char(c.unicode()));
        if (code == MarkKeys::NoCode) window_.platform().beep();
        if (code > 0) {
            // Codes count from 1 and the buttons from 0: code 1 is MarkButtons[0].
            window_.MarkButtons[code - 1]->animateClick();  // seen pressed, as under the mouse
            run([this, code] {
                window_.MarkButtonMouseMove(code);  // its row, its help and its example, as the pointer shows
                window_.MarkButtonMouseDown(code);
            });
        }
        // Consumed even while a code is half typed: a key that the control ignored would go on to
        // its parent, where this filter would count the letter again.
        return true;
    }

private:
    template <class F>
    void run(F&& f) {
        // Qt does not support exceptions leaving an event handler, so a failed save has to be
        // caught here.
        ui::runGuarded(window_.platform(), std::forward<F>(f));
    }

    TJeloles& window_;
    MarkKeys keys_;
};

void StepPicture(WindowSet& ws, int step, PictureKeyboard keyboard) {
    // At picture 1 a step of -1 gives 0 and is clamped back to 1; GoToPicture still runs, saving a
    // pending edit and reloading the answer.
    const int picture = std::clamp(ws.state.CurrentPicture + step, 1, kPictureCount);
    GoToPicture(ws, picture,
                keyboard == PictureKeyboard::Stays ? KeyboardAfterPictureChange::Stays
                                                   : KeyboardAfterPictureChange::ToAnswer);
}

}  // namespace

void AddPictureKeys(ui::Form& window, WindowSet& ws, PictureKeyboard keyboard) {
    const std::pair<QKeySequence, int> keys[] = {{QKeySequence(Qt::CTRL | Qt::Key_PageDown), +1},
                                                 {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
    for (const auto& [sequence, step] : keys) {
        auto* shortcut = new QShortcut(sequence, &window);
        shortcut->setContext(Qt::WindowShortcut);
        // Holding the keys down moves by one picture, not through the whole series.
        shortcut->setAutoRepeat(false);
        // The lambda keeps a reference to ws, which must therefore outlive the window. The step is
        // copied into delta because C++17 cannot capture a structured binding by name.
        QObject::connect(
            shortcut, &QShortcut::activated, &window,
            ui::guarded(ws.platform, [&ws, delta = step, keyboard] { StepPicture(ws, delta, keyboard); }));
    }
}

void AddMarkKeys(TJeloles& window) {
    auto* filter = new MarkKeyFilter(window);
    window.installEventFilter(filter);
    // Needs the controls to exist already: a filter sees the events of the objects it is installed
    // on, and a control added later would miss it.
    for (QWidget* w : window.findChildren<QWidget*>()) w->installEventFilter(filter);
}

namespace {

// "e, v" for EV.
std::string KeysOf(int number) {
    const std::string_view code = MarkCodeOf(number).code;
    // Plain ASCII arithmetic, right for the capitals A to Z alone.
    const auto lower = [](char c) { return char(c - 'A' + 'a'); };
    return std::string{lower(code[0]), ',', ' ', lower(code[1])};
}

}  // namespace

std::string MarkKeyHint(int number) {
    return hu("billentyű: ") + KeysOf(number);
}

std::string MarkingKeysHelp(int number) {
    const std::string code =
        number > 0 ? hu("a(z) ") + std::string(MarkCodeOf(number).code) + hu(" jel: ") + KeysOf(number)
                   : hu("egy jel: a két betűje (például e, v)");
    return hu("Billentyűk – ") + code +
           hu("; zárójeles jelölés: „(”; törlés: Delete; következő / előző kép: Ctrl+Page Down / "
              "Ctrl+Page Up.");
}

}  // namespace fkt
