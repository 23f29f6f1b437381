#pragma once

#include "ui/form.h"

namespace fkt {

class WindowSet;

class TNotesz : public ui::Form {
    Q_OBJECT
public:
    explicit TNotesz(WindowSet& ws);

private:
    WindowSet& ws_;
};

}  // namespace fkt
