#pragma once
// Building blocks that several windows share.

#include <QList>
#include <string>

class QAbstractButton;
class QColor;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace fkt::ui {

// The layout of a window whose contents fill it edge to edge.
QVBoxLayout* EdgeToEdgeLayout(QWidget& window);

// A multi-line text field that fills the window; accessibleName (code page 1250) names it for readers of
// the screen, as it has no visible label.
QPlainTextEdit* FillingMemo(QWidget& window, const char* objectName, const std::string& accessibleName);

// Fills the widget's background with a colour of its own.
void SetBackground(QWidget& widget, const QColor& colour);

// Return and Enter press the button wherever the focus is in its window (the window it stands in when this
// is called): a dialog that is left by one button keeps it as its default even after a click on another
// button took the focus. Of several such buttons in a window, the first shown and enabled is pressed.
void PressedByReturn(QPushButton& button);
// An exclusive group of checkable buttons as on every desktop: Tab enters it on its checked button, also
// after the program checked another one, and the arrow keys move the choice from there.
void TabEntersCheckedButton(const QList<QAbstractButton*>& group);
// Escape closes the window as its close box does: a dialog whose close box is its way to cancel.
void ClosedByEscape(QWidget& window);

// A menu bar at the top of the window, inside the window itself on every desktop.
QMenuBar* TopMenuBar(QWidget& window);

}  // namespace fkt::ui
