#pragma once

#include "ui/form.h"

namespace fkt {

class WindowSet;

class TVV_lista : public ui::Form {
    Q_OBJECT
public:
    explicit TVV_lista(WindowSet& ws);

private:
    WindowSet& ws_;
};

}  // namespace fkt
