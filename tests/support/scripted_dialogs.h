#pragma once
// The user of the tests: records every message, question and file dialog, and answers from a script. A mixin
// over the interface it answers for: ScriptedDialogs<Dialogs> for the core's commands, and the fake platform
// of the window tests builds on ScriptedDialogs<ui::Platform>.

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "shell/dialogs.h"

namespace fkt::test {

template <class Base>
class ScriptedDialogs : public Base {
public:
    // What happened, in order: "message: text", "question: text", "question3: text", "open: title",
    // "save: title" (and what a platform built on this records besides).
    std::vector<std::string> calls;
    std::vector<std::string> messages;
    std::vector<FileDialogOptions> dialogs;  // the options of every file dialog, in order

    // Scripted answers, taken from the front; a question or a dialog without one fails the test.
    std::deque<bool> answers;
    std::deque<Answer> threeWayAnswers;  // for questionYesNoCancel
    std::deque<std::optional<std::string>> fileChoices;

    void message(const std::string& text) override {
        calls.push_back("message: " + text);
        messages.push_back(text);
    }
    bool question(const std::string& text) override {
        calls.push_back("question: " + text);
        return next(answers, false, "question: " + text);
    }
    Answer questionYesNoCancel(const std::string& text) override {
        calls.push_back("question3: " + text);
        return next(threeWayAnswers, Answer::Cancel, "three-way question: " + text);
    }
    std::optional<std::string> openFileDialog(const FileDialogOptions& options) override {
        calls.push_back("open: " + options.title);
        dialogs.push_back(options);
        return next(fileChoices, std::optional<std::string>(), "open dialog");
    }
    std::optional<std::string> saveFileDialog(const FileDialogOptions& options) override {
        calls.push_back("save: " + options.title);
        dialogs.push_back(options);
        return next(fileChoices, std::optional<std::string>(), "save dialog");
    }

    // The recorded calls that start with prefix.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }

private:
    template <class T>
    static T next(std::deque<T>& script, T otherwise, const std::string& what) {
        if (script.empty()) {
            ADD_FAILURE() << "unexpected " << what;
            return otherwise;
        }
        T a = std::move(script.front());
        script.pop_front();
        return a;
    }
};

}  // namespace fkt::test
