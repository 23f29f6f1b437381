// What a screen reader finds through AT-SPI: every window a frame or a dialog named by its caption, and no
// control that takes input without a name of its own (an internal object name does not count).
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QTemporaryFile>
#include <QWidget>
#include <set>

#include "desktop/desktop.h"
#include "reports/help.h"
#include "shell/fo_menu.h"
#include "shell/window_set.h"
#include "ui/form.h"

namespace fkt::test {
namespace {

TEST_F(DesktopTest, EveryWindowIsAFrameOrADialogNamedByItsCaptionAndEveryControlHasAName) {
    startAndUnlock();
    QTemporaryFile names;
    ASSERT_TRUE(names.open());
    std::set<QString> objectNames;
    // The names a screen reader would be left with for a control without a name of its own.
    for (ui::Form* w : ws->windows())
        for (QWidget* c : w->findChildren<QWidget*>())
            if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c);
                a && a->text(QAccessible::Name).isEmpty() && !c->objectName().isEmpty())
                objectNames.insert(c->objectName());
    for (const QString& n : objectNames) names.write((n + "\n").toUtf8());
    names.flush();

    chooseMenu("Ablakok", "Dominelrend1");  // gives the help window its caption
    ws->HelpAblak->hide();
    for (int p = 1; p <= 18; ++p) ws->exam.marks().setCell(1, p, "EV");
    for (ui::Form* w : ws->windows()) {
        const bool own = w != static_cast<ui::Form*>(ws->fomenu);
        if (own) w->show();
        ASSERT_TRUE(waitUntil([w] { return mappedByWm(*w); }, 3000)) << w->objectName().toStdString();
        settle(200);
        const QStringList lines =
            run("/usr/bin/python3", {QString(FKT_DESKTOP_DIR) + "/atspi_walk.py",
                                     QString::number(QApplication::applicationPid()), names.fileName()})
                .split('\n', Qt::SkipEmptyParts);
        const QString expected =
            QString("window %1 %2")
                .arg(w->style().kind == ui::FormKind::Dialog || w->style().centred ? "dialog" : "frame")
                .arg(w->windowTitle());
        EXPECT_TRUE(lines.contains(expected.trimmed()))
            << w->objectName().toStdString() << ": expected \"" << expected.toStdString() << "\" in\n"
            << lines.join("\n").toStdString();
        for (const QString& line : lines)
            EXPECT_FALSE(line.startsWith("unnamed"))
                << w->objectName().toStdString() << ": " << line.toStdString();
        if (own) w->hide();
        settle(50);
    }
}

}  // namespace
}  // namespace fkt::test
