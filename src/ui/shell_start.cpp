/*
 * Passes a file to the platform for opening and tells the user when that is refused.
 */
#include "ui/shell_start.h"

#include <string>

#include "platform/cp1250.h"

namespace fkt::ui {

bool ShellStart(Platform& platform, const platform::Drive& drive, std::string_view file,
                std::string_view parameters, std::string_view folder, ShowMode mode) {
    auto bounded = [](std::string_view s) { return std::string(s.substr(0, kShellStartLimit)); };
    const std::string handed = bounded(file);
    if (platform.shellStart(handed, bounded(parameters), bounded(folder), mode)) return true;
    // Names the path as it was handed over, after the cut; the host path is converted to code page
    // 1250 like the text around it.
    platform.message(
        hu("A rendszer nem tudta megnyitni ezt a fájlt: ") + handed + hu("\nHelye a gépen: ") +
        platform::utf8ToCp1250(drive.hostPath(handed).string()) +
        hu("\nNincs hozzá beállított program, vagy az nem indult el; nyissa meg a fájlt kézzel."));
    return false;
}

}  // namespace fkt::ui
