#pragma once
// The marking window: the marking grid, the eleven mark buttons, the parenthesis and delete buttons, the
// previous and next buttons and the GCR figures.

#include <array>
#include <string>

#include "model/mark_code.h"
#include "ui/form.h"

class QLineEdit;
class QPushButton;

namespace fkt {

namespace ui {
class GridView;
}

class SimilarAnswersPanel;
class WindowSet;

class TJeloles : public ui::Form {
    Q_OBJECT
public:
    // Labels the grid with the GCR key the examination read.
    explicit TJeloles(WindowSet& ws);

    // Shows the GCR the examination scored: the points of every picture in the grid, the total and its
    // T-score in the two fields.
    void ShowGcr();
    // Shows the marks as the grid now holds them.
    void RefreshGrid();
    // Edit1 shows CurrentPicture and a point.
    void ShowCurrentPicture();

    // Enters the code on CurrentPicture under the marking rules; a duplicate only beeps, a third main mark
    // opens the deletion dialog first.
    void EnterMark(const MarkCode& code);
    bool ParenthesisMode() const { return parenthesisMode_; }

    // Mark button k (its MarkCodeNumber): a press of any mouse button enters its code; the pointer over it
    // shows its row, its help and its example.
    void MarkButtonMouseDown(int number);
    void MarkButtonMouseMove(int number);
    void BitBtn12MouseMove();  // the pointer over the parenthesis button: the parenthesised column's cell
    void BitBtn12Click();      // the parenthesis button: the next mark is parenthesised, or no longer
    void BitBtn13Click();      // the delete button: the deletion dialog
    void BitBtn14Click();      // "előző kérdés": back one picture, in this window
    void BitBtn15Click();      // "következő kérdés": on to the next picture, in every window

    QPushButton* BitBtn14;                     // "előző kérdés" (previous picture)
    QLineEdit* Edit1;                          // the number of the current picture
    QPushButton* BitBtn15;                     // "következő kérdés" (next picture)
    ui::GridView* StringGrid1;                 // the marks of the 24 pictures and their GCR points
    std::array<QPushButton*, 11> MarkButtons;  // BitBtn1..BitBtn11, in the order of MarkCodeNumber
    QPushButton* BitBtn12;                     // the parenthesis button, with its LED
    QPushButton* BitBtn13;                     // the delete button
    QLineEdit* GCRosszesito;                   // the GCR total
    QLineEdit* gcrT;                           // the GCR T-score

    // The similar answers from the archive, below the marks, shown or hidden by BitBtn16; the window is as
    // much taller while they are shown.
    void ShowSimilarAnswers(bool shown);
    bool SimilarAnswersShown() const;
    QPushButton* BitBtn16;  // "Hasonlók": shows or hides the similar answers
    SimilarAnswersPanel* Similar;

protected:
    void FormActivate() override;

private:
    // Puts a LED picture on BitBtn12; a missing file is reported and the button keeps its face.
    void ShowLed(const std::string& path);

    WindowSet& ws_;
    bool parenthesisMode_ = false;
};

}  // namespace fkt
