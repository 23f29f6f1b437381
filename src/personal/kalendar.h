#pragma once

#include "ui/form.h"

namespace fkt {

class WindowSet;

class TKalend : public ui::Form {
    Q_OBJECT
public:
    explicit TKalend(WindowSet& ws);

private:
    WindowSet& ws_;
};

}  // namespace fkt
