#pragma once

#include "ui/form.h"

namespace fkt {

class WindowSet;

class TJelCsere : public ui::Form {
    Q_OBJECT
public:
    explicit TJelCsere(WindowSet& ws);

private:
    WindowSet& ws_;
};

}  // namespace fkt
