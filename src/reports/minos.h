#pragma once

#include "ui/form.h"

namespace fkt {

class WindowSet;

class TMinos_elemz : public ui::Form {
    Q_OBJECT
public:
    explicit TMinos_elemz(WindowSet& ws);

private:
    WindowSet& ws_;
};

}  // namespace fkt
