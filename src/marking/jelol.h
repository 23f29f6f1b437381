#pragma once
// The marking window: the marking grid and the eleven mark buttons.

#include "ui/form.h"

namespace fkt {

class WindowSet;

class TJeloles : public ui::Form {
    Q_OBJECT
public:
    // Reads the GCR key (throws FileError when magyar.gcr cannot be read) and labels the grid.
    explicit TJeloles(WindowSet& ws);

    // Rewrites the GCR points of every picture, the total and its T-score, and the two fields.
    void RecomputeGcr();
    // Shows the marks as the grid now holds them.
    void RefreshGrid();

private:
    WindowSet& ws_;
};

}  // namespace fkt
