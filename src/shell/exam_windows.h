#pragma once
// The windows' side of the examination: each part of ExaminationView done by the window that shows it.

#include "shell/examination.h"

namespace fkt {

class WindowSet;

class ExamWindows : public ExaminationView {
public:
    explicit ExamWindows(WindowSet& ws) : ws_(ws) {}

    void showPersonalData() override;
    void showMarks() override;
    void showResults() override;
    void showAnswer(int picture, const std::optional<std::string>& pending) override;
    int currentPicture() const override;
    std::optional<std::string> pendingAnswer() const override;
    void savePendingAnswer() override;
    void editPersonalData() override;

private:
    WindowSet& ws_;
};

}  // namespace fkt
