/*
 * Keeps text that the code page cannot store, and unwanted control characters, out of input
 * fields. Judge() gives the verdict on a character, and two routes apply it: LineValidator cleans
 * a single-line field's text while it is being validated, while MemoFilter lets a memo change and
 * then repairs the changed range. Both report refusals through ShowRefusal(). The filters are
 * children of the widgets they serve and are deleted with them, but they hold the Platform by
 * reference, so it must outlive the widgets.
 */
#include "ui/input_filter.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>
#include <bitset>
#include <vector>

#include "platform/cp1250.h"
#include "ui/platform.h"
#include "ui/text.h"

namespace fkt::ui {
namespace {

bool IsLineBreak(char32_t c) {
    return c == '\r' || c == '\n' || c == 0x2028 || c == 0x2029 || c == 0x85;
}

bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The characters of the code page's upper half all lie below U+2200.
bool InCodePage(char32_t c) {
    // Built once, at the first call. set() throws for a position outside the bitset, so the size
    // must stay above the highest character the code page yields.
    static const std::bitset<0x2200> upperHalf = [] {
        std::bitset<0x2200> set;
        for (int b = 0x80; b < 0x100; ++b) set.set(platform::cp1250ToUnicode(static_cast<unsigned char>(b)));
        return set;
    }();
    // The size comparison must come first: test() throws for a character such as U+1F600, far
    // beyond the set.
    return c < 0x80 || (c < upperHalf.size() && upperHalf.test(c));
}

// The character at i (a surrogate pair counts as one) and its length in UTF-16 units.
std::pair<char32_t, qsizetype> CharacterAt(const QString& s, qsizetype i) {
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(s[i], s[i + 1]), 2};
    // An unpaired surrogate is returned as it stands; its value lies above U+2200, so Judge()
    // refuses it.
    return {s[i].unicode(), 1};
}

enum class Verdict { Keep, Space, Refuse };

Verdict Judge(char32_t c, InputKind kind) {
    // Line breaks are judged before the code page, because U+2028 and U+2029 are outside it and
    // would otherwise be refused, although a QTextDocument uses them for its own breaks.
    if (IsLineBreak(c)) {
        if (kind == InputKind::Line) return Verdict::Space;
        return c == 0x85 ? Verdict::Refuse : Verdict::Keep;  // a memo's own breaks are the others
    }
    if (!InCodePage(c)) return Verdict::Refuse;
    if (kind == InputKind::Text) return Verdict::Keep;
    if (c == '\t') return Verdict::Space;
    return IsControl(c) ? Verdict::Refuse : Verdict::Keep;
}

void NoteRefused(QString& refused, const QString& character) {
    if (!refused.contains(character)) refused += character;
}

// Where in `after` the change from `before` began, given the cursor after it: what follows the cursor is
// unchanged, and so is the longest common start before it.
qsizetype InsertedBegin(const QString& before, const QString& after, qsizetype cursor) {
    // Typing "a" at the front of "aa" gives "aaa" with the cursor at 1. The common start alone
    // would put the change at 1, but the two characters after the cursor match the old ending, so
    // the limit drops to 2 - 2 = 0 and the change begins at 0.
    const qsizetype kept = after.size() - cursor;
    qsizetype limit = std::min(cursor, before.size());
    if (kept >= 0 && kept <= before.size() && QStringView(before).endsWith(QStringView(after).mid(cursor)))
        limit = std::min(cursor, before.size() - kept);
    qsizetype begin = 0;
    while (begin < limit && before[begin] == after[begin]) ++begin;
    return begin;
}

// Repairs a memo right after each change: the refused characters that the change brought in are taken
// out again, in the same undo step.
class MemoFilter : public QObject {
public:
    MemoFilter(QPlainTextEdit& memo, Platform& platform, InputKind kind,
               std::function<ForbiddenLine()> forbidden = {})
        : QObject(&memo), memo_(memo), platform_(platform), kind_(kind), forbidden_(std::move(forbidden)) {
        QTextDocument* doc = memo.document();
        connect(doc, &QTextDocument::contentsChange, this, [this](int from, int, int added) {
            if (repairing_) return;
            const int end = from + added;
            // Several changes can arrive before the document reports completion, so they are
            // merged into one range: 5 to 8 followed by 2 to 3 becomes 2 to 8.
            begin_ = changed_ ? std::min(begin_, from) : from;
            end_ = changed_ ? std::max(end_, end) : end;
            changed_ = true;
        });
        // Only once the change is complete: the document may not be changed from within contentsChange.
        connect(doc, &QTextDocument::contentsChanged, this, [this] { Repair(); });
    }

private:
    void Repair() {
        if (repairing_ || !changed_) return;
        changed_ = false;
        QTextDocument* doc = memo_.document();
        // characterCount() includes the document's closing paragraph separator, which cannot be
        // removed: "abc" counts 4, so the range stops at 3.
        const int end = std::min(end_, doc->characterCount() - 1);
        std::vector<QString> found;  // from the end backwards
        QTextCursor cursor(doc);
        bool editing = false;
        int removed = 0;
        repairing_ = true;
        // Going backwards keeps the positions still to be examined valid when a character is
        // removed. It also means that a surrogate pair is met at its low half first.
        for (int i = end - 1; i >= begin_; --i) {
            const QChar unit = doc->characterAt(i);
            int length = 1;
            char32_t c = unit.unicode();
            if (unit.isLowSurrogate() && i > begin_ && doc->characterAt(i - 1).isHighSurrogate()) {
                c = QChar::surrogateToUcs4(doc->characterAt(i - 1), unit);
                --i;
                length = 2;
            }
            const Verdict verdict = Judge(c, kind_);
            if (verdict == Verdict::Keep) continue;
            if (!editing) {
                // Joining the previous edit block lets one undo take back both the input and its
                // repair. The block is opened only at the first correction, and the editing flag
                // makes sure it is closed.
                cursor.joinPreviousEditBlock();
                editing = true;
            }
            cursor.setPosition(i);
            cursor.setPosition(i + length, QTextCursor::KeepAnchor);
            if (verdict == Verdict::Space) {
                cursor.insertText(QStringLiteral(" "));
            } else {
                found.push_back(QString::fromUcs4(&c, 1));
                cursor.removeSelectedText();
                removed += length;
            }
        }
        // Runs after the characters are repaired, since a removal can itself turn a line into the
        // forbidden one. Replacements by a space keep the length, so only removals shift the end:
        // with an end of 10 and two units removed, it is 8.
        const QString lineReason = RepairForbiddenLines(cursor, editing, end - removed);
        if (editing) cursor.endEditBlock();
        // Cleared only after the edit block is closed, because closing it sends the change signals
        // that must be ignored here.
        repairing_ = false;
        QString refused;
        // The characters were collected from the end, so reading them in reverse lists them in
        // text order.
        for (auto it = found.rbegin(); it != found.rend(); ++it) NoteRefused(refused, *it);
        QStringList reasons;
        if (!refused.isEmpty()) reasons << RefusalMessage(refused);
        if (!lineReason.isEmpty()) reasons << lineReason;
        if (!reasons.isEmpty()) ShowRefusal(platform_, memo_, reasons.join('\n'));
    }

    // The lines from begin_ to end that equal the forbidden line lose their last character. Returns the
    // reason when one did.
    QString RepairForbiddenLines(QTextCursor& cursor, bool& editing, int end) {
        if (!forbidden_) return {};
        const ForbiddenLine rule = forbidden_();
        // An empty line means there is no rule. It could not be enforced anyway: an empty line has
        // no last character, and the deletion would take the preceding line break.
        if (rule.line.isEmpty()) return {};
        QTextDocument* doc = memo_.document();
        bool repaired = false;
        // Taking the larger position keeps the last block from lying before the first, in which
        // case the loop would miss its stop and run to the end of the document.
        const QTextBlock last = doc->findBlock(std::max(end, begin_));
        for (QTextBlock b = doc->findBlock(begin_); b.isValid(); b = b.next()) {
            if (b.text() == rule.line) {
                if (!editing) {
                    cursor.joinPreviousEditBlock();
                    editing = true;
                }
                // A block's length includes its separator: a three-letter line at position 10 has
                // length 4, so its text ends at 13 and the character from 12 to 13 is removed.
                const int lineEnd = b.position() + b.length() - 1;
                cursor.setPosition(lineEnd - 1);
                cursor.setPosition(lineEnd, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
                repaired = true;
            }
            if (b == last) break;
        }
        return repaired ? rule.reason : QString();
    }

    QPlainTextEdit& memo_;
    Platform& platform_;
    InputKind kind_;
    std::function<ForbiddenLine()> forbidden_;
    bool changed_ = false, repairing_ = false;
    // Document positions of the pending change, the end exclusive. They are meaningful while
    // changed_ is set and during the repair that follows.
    int begin_ = 0, end_ = 0;
};

}  // namespace

CleanedInput CleanInput(const QString& typed, InputKind kind) {
    CleanedInput out;
    out.text.reserve(typed.size());
    for (qsizetype i = 0; i < typed.size();) {
        const auto [c, length] = CharacterAt(typed, i);
        const QStringView character = QStringView(typed).mid(i, length);
        i += length;
        switch (Judge(c, kind)) {
            case Verdict::Keep:
                out.text += character;
                break;
            case Verdict::Space:
                // Without this skip, "a\r\nb" would get two spaces in a single-line field.
                if (c == '\r' && i < typed.size() && typed[i] == QChar('\n')) ++i;  // CR LF is one break
                out.text += QChar(' ');
                break;
            case Verdict::Refuse:
                NoteRefused(out.refused, character.toString());
                break;
        }
    }
    return out;
}

QString RefusalMessage(const QString& refused) {
    QStringList named;
    bool outsideCodePage = false, control = false;
    for (qsizetype i = 0; i < refused.size();) {
        const auto [c, length] = CharacterAt(refused, i);
        // The code is padded to four hexadecimal digits and grows beyond that when needed, as in
        // U+0416 and U+1F600.
        const QString number = QStringLiteral("U+%1").arg(uint(c), 4, 16, QChar('0')).toUpper();
        if (IsControl(c) || IsLineBreak(c)) {
            control = true;
            named << toQt(hu("vezérlőkarakter (")) + number + ")";
        } else {
            outsideCodePage = true;
            named << toQt(hu("„")) + refused.mid(i, length) + toQt(hu("” (")) + number + ")";
        }
        i += length;
    }
    QString message = toQt(hu("Nem írható be: ")) + named.join(", ") + ".";
    if (outsideCodePage)
        message +=
            toQt(hu("\nA program csak a közép-európai (1250-es) kódlap betűit és jeleit tudja tárolni."));
    if (control) message += toQt(hu("\nVezérlőkarakter itt nem állhat."));
    return message;
}

void ShowRefusal(Platform& platform, QWidget& widget, const QString& message) {
    platform.beep();
    QToolTip::showText(widget.mapToGlobal(QPoint(0, widget.height())), message, &widget);
}

LineValidator::LineValidator(QLineEdit& field, Platform& platform)
    : QValidator(&field), field_(field), platform_(platform), previous_(field.text()) {}

// Corrects the text in place and accepts it, so a paste keeps its usable characters instead of
// being rejected whole.
QValidator::State LineValidator::validate(QString& input, int& pos) const {
    QString message;
    CleanedInput cleaned = CleanInput(input, InputKind::Line);
    if (cleaned.text != input) {
        // The new cursor is the length of the cleaned text before it: in "aЖb" with the cursor at
        // 2, "aЖ" becomes "a" and the cursor 1. This must be worked out before input is
        // overwritten.
        pos = static_cast<int>(CleanInput(input.left(pos), InputKind::Line).text.size());
        input = std::move(cleaned.text);
        if (!cleaned.refused.isEmpty()) message = RefusalMessage(cleaned.refused);
    }
    const QString own = adjust(input, pos, InsertedBegin(previous_, input, pos));
    if (message.isEmpty()) message = own;
    // Stored after adjust(), which may alter the text, so the next comparison starts from what the
    // field really holds.
    previous_ = input;
    if (!message.isEmpty()) ShowRefusal(platform_, field_, message);
    return Acceptable;
}

// The hook for derived validators: they may change the cleaned text and cursor, and a returned
// message is shown unless a refusal already has one.
QString LineValidator::adjust(QString&, int&, qsizetype) const {
    return {};
}

void FilterInput(QLineEdit& field, Platform& platform) {
    field.setValidator(new LineValidator(field, platform));
}

void FilterInput(QComboBox& list, Platform& platform) {
    // The list must already be editable, since lineEdit() is null otherwise.
    FilterInput(*list.lineEdit(), platform);
}

void FilterInput(QPlainTextEdit& memo, Platform& platform, InputKind kind) {
    // Only changes made from now on are checked, not text already in the memo.
    new MemoFilter(memo, platform, kind);
}

namespace {

// Tab and Shift+Tab move the focus to the next or previous control of the window, as in a form; in a
// window whose only control is the memo they do nothing.
class TabMovesFocus : public QObject {
public:
    explicit TabMovesFocus(QPlainTextEdit& memo) : QObject(&memo), memo_(memo) {
        memo.setTabChangesFocus(true);
        memo.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return false;
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        // Shift+Tab can arrive as Key_Backtab or as Key_Tab with Shift held; both go backwards.
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        // The focus chain is a ring, so coming back to the memo ends the search.
        for (QWidget* w = step(&memo_, forward); w && w != &memo_; w = step(w, forward))
            if (w->window() == memo_.window() && w->isVisible() && w->isEnabled() &&
                (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                break;
            }
        // The key is consumed even when no other control can take the focus, so no tab is typed.
        return true;
    }

private:
    static QWidget* step(QWidget* w, bool forward) {
        return forward ? w->nextInFocusChain() : w->previousInFocusChain();
    }

    QPlainTextEdit& memo_;
};

}  // namespace

void FilterFileText(QPlainTextEdit& memo, Platform& platform, std::function<ForbiddenLine()> forbidden) {
    // With this kind, line breaks stay and a pasted tab becomes a space.
    new MemoFilter(memo, platform, InputKind::Lines, std::move(forbidden));
    new TabMovesFocus(memo);
}

}  // namespace fkt::ui
