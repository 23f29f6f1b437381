/*
 * Stands in for the desktop: most calls append a line to one shared list, so a test can check
 * their order, and the answers come from fields the test sets beforehand. The clipboard calls are
 * not logged; they only store and return a string.
 */
#include "support/fake_platform.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace fkt::test {

bool FakePlatform::printerSetupDialog(const std::string& document) {
    calls.push_back("printerSetup");
    printDocuments.push_back(document);
    return printerSetupAnswer;
}

bool FakePlatform::printDialog(const std::string& document) {
    calls.push_back("print");
    printDocuments.push_back(document);
    return printDialogAnswer;
}

void FakePlatform::printWidget(QWidget& widget) {
    calls.push_back("printWidget");
    // Logged before the hook runs, so the call is on record even when the hook throws.
    if (onPrintWidget) onPrintWidget(widget);
}

void FakePlatform::printLines(const std::vector<std::string>& lines) {
    calls.push_back("printLines");
    printedLines.push_back(lines);
}

void FakePlatform::setClipboardText(const std::string& text) {
    clipboard = text;
}

std::string FakePlatform::clipboardText() {
    return clipboard;
}

void FakePlatform::beep() {
    calls.push_back("beep");
    ++beeps;
}

bool FakePlatform::shellStart(const std::string& file, const std::string&, const std::string&, ui::ShowMode) {
    calls.push_back("shell: " + file);
    return shellStartAnswer;
}

void FakePlatform::restartProgram() {
    calls.push_back("restart");
}

// Runs no event loop: the form is shown, onModal acts on it, and the call returns with the form
// hidden.
void FakePlatform::runModal(ui::Form& form) {
    calls.push_back("modal: " + form.objectName().toStdString());
    form.show();
    activate(form);
    if (onModal) onModal(form);
    if (form.isVisible()) form.hide();
}

void FakePlatform::quit() {
    calls.push_back("quit");
}

void activate(QWidget& window) {
    // Qt ignores a request to activate the window that is already active, so it is deactivated
    // first to make the activation event occur again.
    if (QApplication::activeWindow() == &window) QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&window);
}

}  // namespace fkt::test
