#pragma once

#include "ui/form.h"

namespace fkt {

class WindowSet;

class TKepForm : public ui::Form {
    Q_OBJECT
public:
    explicit TKepForm(WindowSet& ws);

private:
    WindowSet& ws_;
};

}  // namespace fkt
