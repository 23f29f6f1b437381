#include "ui/shell_start.h"

#include <string>

namespace fkt::ui {

void ShellStart(Platform& platform, std::string_view file, std::string_view parameters,
                std::string_view folder, ShowMode mode) {
    auto bounded = [](std::string_view s) { return std::string(s.substr(0, kShellStartLimit)); };
    platform.shellStart(bounded(file), bounded(parameters), bounded(folder), mode);
}

}  // namespace fkt::ui
