#pragma once

#include <string>

#include "ui/form.h"

namespace fkt {

class WindowSet;

class THelpAblak : public ui::Form {
    Q_OBJECT
public:
    explicit THelpAblak(WindowSet& ws);

    // Loads a guide text (or reports it missing) and shows the window.
    void OpenGuide(const std::string& path);

private:
    WindowSet& ws_;
};

}  // namespace fkt
