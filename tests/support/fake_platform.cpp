#include "support/fake_platform.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace fkt::test {

void FakePlatform::message(const std::string& text) {
    calls.push_back("message: " + text);
    messages.push_back(text);
}

bool FakePlatform::question(const std::string& text) {
    calls.push_back("question: " + text);
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text;
        return false;
    }
    bool a = answers.front();
    answers.pop_front();
    return a;
}

ui::Answer FakePlatform::questionYesNoCancel(const std::string& text) {
    calls.push_back("question3: " + text);
    if (threeWayAnswers.empty()) {
        ADD_FAILURE() << "unexpected three-way question: " << text;
        return ui::Answer::Cancel;
    }
    ui::Answer a = threeWayAnswers.front();
    threeWayAnswers.pop_front();
    return a;
}

std::optional<std::string> FakePlatform::openFileDialog(const ui::FileDialogOptions& options) {
    calls.push_back("open: " + options.title);
    dialogs.push_back(options);
    if (fileChoices.empty()) {
        ADD_FAILURE() << "unexpected open dialog";
        return std::nullopt;
    }
    auto c = fileChoices.front();
    fileChoices.pop_front();
    return c;
}

std::optional<std::string> FakePlatform::saveFileDialog(const ui::FileDialogOptions& options) {
    calls.push_back("save: " + options.title);
    dialogs.push_back(options);
    if (fileChoices.empty()) {
        ADD_FAILURE() << "unexpected save dialog";
        return std::nullopt;
    }
    auto c = fileChoices.front();
    fileChoices.pop_front();
    return c;
}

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

void FakePlatform::runModal(ui::Form& form) {
    calls.push_back("modal: " + form.objectName().toStdString());
    form.show();
    activate(form);
    if (onModal) onModal(form);
    if (form.isVisible()) form.hide();
}

std::vector<std::string> FakePlatform::callsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

void activate(QWidget& window) {
    if (QApplication::activeWindow() == &window) QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&window);
}

}  // namespace fkt::test
