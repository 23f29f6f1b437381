#pragma once

#include "ui/form.h"

namespace fkt {

class WindowSet;

class TSzemAd : public ui::Form {
    Q_OBJECT
public:
    explicit TSzemAd(WindowSet& ws);

    // Puts the personal data of the run state into the fields and the sex into the radio buttons.
    void ShowPersonalData();

private:
    WindowSet& ws_;
};

}  // namespace fkt
