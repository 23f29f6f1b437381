#pragma once

#include "ui/form.h"

namespace fkt {

class WindowSet;

class Tvv_instr : public ui::Form {
    Q_OBJECT
public:
    explicit Tvv_instr(WindowSet& ws);

private:
    WindowSet& ws_;
};

}  // namespace fkt
