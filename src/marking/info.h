#pragma once

#include "ui/form.h"

namespace fkt {

class WindowSet;

class TInfoKeret : public ui::Form {
    Q_OBJECT
public:
    explicit TInfoKeret(WindowSet& ws);

private:
    WindowSet& ws_;
};

}  // namespace fkt
