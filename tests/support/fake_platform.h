#pragma once
// The platform of the window tests: records every call and answers from a script.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/form.h"
#include "ui/platform.h"

namespace fkt::test {

class FakePlatform : public ui::Platform {
public:
    // What happened, in order: "message: text", "question: text", "open: title", "save: title",
    // "printerSetup", "print", "printWidget", "printLines", "beep", "shell: file", "modal: objectName".
    std::vector<std::string> calls;
    std::vector<std::string> messages;
    std::vector<ui::FileDialogOptions> dialogs;  // the options of every file dialog, in order
    std::vector<std::vector<std::string>> printedLines;
    std::string clipboard;
    int beeps = 0;

    // Scripted answers, taken from the front; a question or a dialog without one fails the test.
    std::deque<bool> answers;
    std::deque<ui::Answer> threeWayAnswers;  // for questionYesNoCancel ("question3: text" in calls)
    std::deque<std::optional<std::string>> fileChoices;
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

    void message(const std::string& text) override;
    bool question(const std::string& text) override;
    ui::Answer questionYesNoCancel(const std::string& text) override;
    std::optional<std::string> openFileDialog(const ui::FileDialogOptions& options) override;
    std::optional<std::string> saveFileDialog(const ui::FileDialogOptions& options) override;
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
    // Records "restart"; the test goes on with the same window set.
    void restartProgram() override;

    // The recorded calls that start with prefix.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const;
};

// Makes a window the active one, as a click on it would, so that its activation handler runs.
void activate(QWidget& window);

}  // namespace fkt::test
