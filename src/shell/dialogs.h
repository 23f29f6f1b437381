#pragma once
// What the program asks of its user: messages, questions and the file dialogs. ui::Platform is the real one,
// on the desktop; the core's commands see only this part of it, so that they run without windows in tests.
// Texts and paths are code page 1250; paths are logical Windows paths.

#include <optional>
#include <string>

namespace fkt {

struct FileDialogOptions {
    std::string title;
    std::string filter;      // "description|*.ext"
    std::string defaultExt;  // added when the chosen name has no extension
    std::string fileName;    // the proposed name; may carry a folder
    std::string initialDir;
};

enum class Answer { Yes, No, Cancel };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual void message(const std::string& text) = 0;
    // A question with the buttons Yes and No; true for Yes.
    virtual bool question(const std::string& text) = 0;
    // A question with the buttons Yes, No and Cancel.
    virtual Answer questionYesNoCancel(const std::string& text) = 0;

    // The chosen logical path, or nothing when the user cancels.
    virtual std::optional<std::string> openFileDialog(const FileDialogOptions& options) = 0;
    virtual std::optional<std::string> saveFileDialog(const FileDialogOptions& options) = 0;
};

}  // namespace fkt
