// What a screen reader reads as a control's name is plain text: no window's control holds the "&" that marks
// an access key in a caption ("&Jelszó:" is read out as "and Jelszó").

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QWidget>
#include <memory>
#include <vector>

#include "shell/mentes_jelszo.h"
#include "support/app_fixture.h"
#include "ui/printer_setup.h"
#include "ui/text.h"

namespace fkt {
namespace {

class AccessibleNameTest : public test::AppTest {};

// "window/control: name" for each of the window's widgets whose accessible name or description holds "&",
// and "window/control: no name" for a field that a caption labels but that has no name all the same.
void collectFaults(const QWidget& window, std::vector<std::string>& found) {
    std::vector<const QWidget*> widgets{&window};
    for (const QWidget* c : window.findChildren<QWidget*>()) widgets.push_back(c);
    for (const QWidget* c : widgets) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(c));
        if (!a) continue;
        for (const QAccessible::Text t : {QAccessible::Name, QAccessible::Description})
            if (a->text(t).contains('&'))
                found.push_back(window.objectName().toStdString() + "/" + c->objectName().toStdString() +
                                ": " + a->text(t).toStdString());
        if (const auto* label = qobject_cast<const QLabel*>(c); label && label->buddy())
            if (QAccessibleInterface* b = QAccessible::queryAccessibleInterface(label->buddy());
                b && b->text(QAccessible::Name).isEmpty())
                found.push_back(window.objectName().toStdString() + "/" +
                                label->buddy()->objectName().toStdString() + ": no name");
    }
}

TEST_F(AccessibleNameTest, NoControlOfAnyWindowHasAnAccessKeyMarkInItsName) {
    startProgram();
    std::vector<std::unique_ptr<QWidget>> dialogs;
    for (const auto purpose : {TMentesJelszo::Purpose::Backup, TMentesJelszo::Purpose::Restore})
        dialogs.push_back(std::make_unique<TMentesJelszo>(*ws, purpose));
    ui::PrintSettings settings;
    const ui::PrinterOffer offer{{"Irodai"}, "Irodai", {}};
    dialogs.push_back(std::make_unique<ui::PrinterSetupDialog>(
        settings, offer, [](const std::string&) { return std::nullopt; }, nullptr));
    dialogs.back()->setObjectName("PrinterSetupDialog");

    std::vector<std::string> found;
    for (const ui::Form* w : ws->windows()) collectFaults(*w, found);
    for (const auto& d : dialogs) collectFaults(*d, found);
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

}  // namespace
}  // namespace fkt
