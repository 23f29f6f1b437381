#pragma once
// What may enter the program's text fields. Every text ends up in code page 1250 files, one entry or one
// answer line a line, so a character the code page lacks would silently become "?", and a line break in a
// single-line field would shift every later line of the examination file. Such characters are refused where
// they are typed, pasted or dropped: the field keeps the rest, beeps, and a tooltip names what it left out.

#include <QString>
#include <QValidator>
#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace fkt::ui {

class Platform;

enum class InputKind {
    Line,  // a single-line field: a line break or a tab becomes a space, other control characters are refused
    Lines,  // lines kept in a file: line breaks stay, a tab becomes a space, other control characters are
            // refused
    Text,   // free text: only characters that code page 1250 lacks are refused
};

struct CleanedInput {
    QString text;     // what the field keeps
    QString refused;  // the refused characters, each once, in the order they came
};

// Cleans a typed or pasted text. CR LF counts as one line break; U+2028 and U+2029 are line breaks too, and
// so is U+0085 in a single-line field (a memo refuses it, as the code page lacks it).
CleanedInput CleanInput(const QString& typed, InputKind kind);

// The tooltip that names refused characters: „Ж” (U+0416), a control character by its number.
QString RefusalMessage(const QString& refused);

// Beeps and shows message in a tooltip under widget.
void ShowRefusal(Platform& platform, QWidget& widget, const QString& message);

// Keeps a single-line field to InputKind::Line, whatever changes its text (typing, pasting, dropping, the
// program). A field with a rule of its own derives from it and adds the rule in adjust().
class LineValidator : public QValidator {
public:
    LineValidator(QLineEdit& field, Platform& platform);
    State validate(QString& input, int& pos) const override;

protected:
    // A further rule, after the code page's: input is already cleaned, and [begin, pos) is the part of it
    // that the change brought in. Returns the refusal message when the rule left something out.
    virtual QString adjust(QString& input, int& pos, qsizetype begin) const;

private:
    QLineEdit& field_;
    Platform& platform_;
    mutable QString previous_;  // the text as last accepted, to tell what a change brought in
};

// Installs the filter of its kind on a field; the field owns it.
void FilterInput(QLineEdit& field, Platform& platform);
void FilterInput(QComboBox& list, Platform& platform);  // an editable drop-down list: its text
void FilterInput(QPlainTextEdit& memo, Platform& platform, InputKind kind = InputKind::Text);

// A line that a memo's text may not hold as a whole line, and the tooltip that says why; an empty line for
// none. Asked after each change.
struct ForbiddenLine {
    QString line;
    QString reason;
};

// A memo whose text goes into a file that the program reads back: Tab moves the focus, as in a form, and
// nothing that cannot be seen enters it (InputKind::Lines: a pasted tab becomes a space, other control
// characters but the line breaks are refused). With forbidden, a file where one exact line has a meaning of
// its own: a line that a change makes equal to forbidden().line loses its last character, with a beep and
// the tooltip (an undo that brings the character back has it refused again).
void FilterFileText(QPlainTextEdit& memo, Platform& platform, std::function<ForbiddenLine()> forbidden = {});

}  // namespace fkt::ui
