#pragma once

#include "ui/form.h"

namespace fkt {

class WindowSet;

class TFKTjkv : public ui::Form {
    Q_OBJECT
public:
    explicit TFKTjkv(WindowSet& ws);

private:
    WindowSet& ws_;
};

}  // namespace fkt
