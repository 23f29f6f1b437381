#pragma once

#include "ui/form.h"

namespace fkt {

class WindowSet;

class TRovid_inf : public ui::Form {
    Q_OBJECT
public:
    explicit TRovid_inf(WindowSet& ws);

private:
    WindowSet& ws_;
};

}  // namespace fkt
