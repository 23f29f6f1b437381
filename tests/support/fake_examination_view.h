#pragma once
// The windows as the examination sees them, without windows: records what it is asked to show, keeps the
// current picture and an answer being typed, and runs a test-given step while the personal-data form would
// be open.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/paths.h"
#include "platform/text_file.h"
#include "shell/examination.h"

namespace fkt::test {

class FakeExaminationView : public ExaminationView {
public:
    explicit FakeExaminationView(const platform::Drive& drive) : drive_(drive) {}

    // What happened, in order: "personal", "marks", "results", "answer N" (with "+pending" when restored with
    // an edit), "form".
    std::vector<std::string> calls;
    int picture = 1;
    std::optional<std::string> pending;  // an answer typed and not yet saved
    std::function<void()> onForm;        // runs while the personal-data form is open
    std::function<void()> meanwhile;     // runs once, as a save begins: what another computer does then

    void showPersonalData() override { calls.push_back("personal"); }
    void showMarks() override { calls.push_back("marks"); }
    void showResults() override { calls.push_back("results"); }
    void showAnswer(int p, const std::optional<std::string>& restored) override {
        calls.push_back("answer " + std::to_string(p) + (restored ? "+pending" : ""));
        picture = p;
        pending = restored;
    }
    int currentPicture() const override { return picture; }
    std::optional<std::string> pendingAnswer() const override { return pending; }
    void savePendingAnswer() override {
        if (meanwhile) std::exchange(meanwhile, {})();
        if (!pending) return;
        platform::writeFile(drive_, paths::AnswerFile(picture), *pending);
        pending.reset();
    }
    void editPersonalData() override {
        calls.push_back("form");
        if (onForm) onForm();
    }

private:
    const platform::Drive& drive_;
};

}  // namespace fkt::test
