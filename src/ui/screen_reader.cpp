#include "ui/screen_reader.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QWidget>

#include "ui/shown_rows_table.h"

namespace fkt::ui {
namespace {

void Pass(QAccessibleEvent* event);

// Hands the event on to the accessibility bus as if no handler stood in between.
void ToBus(QAccessibleEvent* event) {
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&Pass);
}

// Whether the widget is where the user is, for a focus event it sends.
bool HasTheUser(const QWidget& w) {
    if (!w.isVisible()) return false;
    // An item view names its current cell as the focus also when the program moved it; a list that
    // drops down has the keyboard while it is open.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(&w))
        return view->hasFocus() || view->window()->windowType() == Qt::Popup;
    return true;
}

void Pass(QAccessibleEvent* event) {
    if (!QAccessible::isActive()) return;  // no reader listens: there is no bus to hand anything to
    // Qt has applied a table's change to its interface already, and the bus does nothing with it; handed
    // on, it would be applied twice.
    if (event->type() == QAccessible::TableModelChanged) return;
    auto* widget = qobject_cast<QWidget*>(event->object());
    if (event->type() == QAccessible::Focus && widget && !HasTheUser(*widget)) return;
    // A table that gives only its shown rows numbers its children otherwise than its view does: an event of
    // one of its cells is about the current cell, or is not handed on.
    if (widget && event->child() >= 0)
        if (auto* table = dynamic_cast<ShownRowsTable*>(QAccessible::queryAccessibleInterface(widget))) {
            QAccessibleInterface* cell = table->currentCell();
            if (event->type() != QAccessible::Focus || !cell) return;
            QAccessibleEvent focus(cell, QAccessible::Focus);
            ToBus(&focus);
            return;
        }
    ToBus(event);
}

}  // namespace

void FocusOnlyWhereTheUserIs() {
    QAccessible::installUpdateHandler(&Pass);
}

}  // namespace fkt::ui
