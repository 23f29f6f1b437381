#pragma once
// The example window: a worked example of the code under the pointer for the current picture.

#include <string>

#include "ui/form.h"

class QPlainTextEdit;
class QPushButton;

namespace fkt {

class WindowSet;

class TPeldatar : public ui::Form {
    Q_OBJECT
public:
    explicit TPeldatar(WindowSet& ws);

    // Shows peldatar\k_N.txt unless it is the one shown. The installation ships one for every code and
    // picture; a missing one is said in the field, once per change of code or picture, without a message box.
    void ShowExample(int codeNumber, int picture);
    // The hidden save button: writes the field to ExampleFile.
    void Button1Click();

    const std::string& ExampleFile() const { return exampleFile_; }

    QPlainTextEdit* Memo1;  // the example answer for the code and the picture
    QPushButton* Button1;   // "mentés" (save), hidden

private:
    WindowSet& ws_;
    std::string exampleFile_;
};

}  // namespace fkt
