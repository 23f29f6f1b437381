#pragma once
// The marking window's panel "Hasonló korábbi válaszok": for the current picture, the five archived answers
// to it that resemble the current answer most, each with its marks and its subject's code, so that the
// examiner sees how such answers were marked before. It follows the picture and the answer as they change,
// a moment after the last change, and shows nothing while the archive holds no such answer.

#include <QWidget>
#include <memory>
#include <vector>

#include "archive/similar_answers.h"

class QLabel;
class QTableWidget;
class QTimer;

namespace fkt {

class WindowSet;

class SimilarAnswersPanel : public QWidget {
    Q_OBJECT
public:
    SimilarAnswersPanel(WindowSet& ws, QWidget* parent);
    ~SimilarAnswersPanel() override;

    // Looks again after a short pause, so that typing never waits for a lookup.
    void Schedule();
    // Looks the current picture's answer up in the archive index now.
    void Refresh();
    const std::vector<archive::SimilarAnswer>& shown() const { return shown_; }

    QLabel* Label1;
    QTableWidget* StringGrid1;

private:
    // The current picture's answer: the answer window's text when it shows that picture, else its file.
    std::string CurrentAnswer() const;

    WindowSet& ws_;
    QTimer* pause_;
    std::unique_ptr<archive::SimilarAnswers> index_;
    std::vector<archive::SimilarAnswer> shown_;
};

}  // namespace fkt
