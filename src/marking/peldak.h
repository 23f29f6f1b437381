#pragma once

#include "ui/form.h"

namespace fkt {

class WindowSet;

class TPeldatar : public ui::Form {
    Q_OBJECT
public:
    explicit TPeldatar(WindowSet& ws);

private:
    WindowSet& ws_;
};

}  // namespace fkt
