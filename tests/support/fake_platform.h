#pragma once
// The platform of the window tests: records every call and answers from a script.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/scripted_dialogs.h"
#include "ui/form.h"
#include "ui/platform.h"

namespace fkt::test {

class FakePlatform : public ScriptedDialogs<ui::Platform> {
public:
    // calls records besides the dialogs: "printerSetup", "print", "printWidget", "printLines", "beep",
    // "shell: file", "modal: objectName", "quit".
    std::vector<std::vector<std::string>> printedLines;
    std::string clipboard;
    int beeps = 0;

    bool printerSetupAnswer = true;
    bool printDialogAnswer = true;
    std::vector<std::string> printDocuments;  // the document of every printer set-up and print dialog
    // What shellStart answers: true when the desktop takes the file.
    bool shellStartAnswer = true;

    // Runs when a widget is printed; it may look at the widget or throw as a failed print job would.
    std::function<void(QWidget&)> onPrintWidget;

    // Runs while a form is shown modally (after its activation); presses its buttons. When it leaves the
    // form visible, the form is hidden as if closed.
    std::function<void(ui::Form&)> onModal;

    bool printerSetupDialog(const std::string& document) override;
    bool printDialog(const std::string& document) override;
    void printWidget(QWidget& widget) override;
    void printLines(const std::vector<std::string>& lines) override;
    void setClipboardText(const std::string& text) override;
    std::string clipboardText() override;
    void beep() override;
    bool shellStart(const std::string& file, const std::string& parameters, const std::string& folder,
                    ui::ShowMode mode) override;
    void runModal(ui::Form& form) override;
    void quit() override;
    // Records "restart"; the test goes on with the same window set.
    void restartProgram() override;
};

// Makes a window the active one, as a click on it would, so that its activation handler runs.
void activate(QWidget& window);

}  // namespace fkt::test
