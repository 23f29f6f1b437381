#pragma once

#include "results/results_sheet.h"
#include "ui/form.h"

namespace fkt {

class WindowSet;

class TEredm : public ui::Form {
    Q_OBJECT
public:
    explicit TEredm(WindowSet& ws);

    // Counts the profile, looks up the T-scores and fills the sheet, shown or not.
    void ComputeResults();
    // Empties columns 1..4 of the hidden copy of the marks.
    void ClearMarkCopy();

    const ResultsSheet& sheet() const { return sheet_; }

private:
    WindowSet& ws_;
    ResultsSheet sheet_;
};

}  // namespace fkt
