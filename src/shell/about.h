#pragma once

#include "ui/form.h"

namespace fkt {

class WindowSet;

// The about box: the maker's name, the program's title and its authors.
class TAboutForm : public ui::Form {
    Q_OBJECT
public:
    explicit TAboutForm(WindowSet& ws);
};

}  // namespace fkt
