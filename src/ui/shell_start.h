#pragma once

#include <string_view>

#include "platform/drive.h"
#include "ui/platform.h"

namespace fkt::ui {

// The desktop's buffers for the file, the parameters and the folder hold 79 characters each.
inline constexpr std::size_t kShellStartLimit = 79;

// Hands a file to the desktop's default program. Each of the three texts is kept within 79 characters: a
// longer one is cut there, never passed beyond its buffer. When the desktop cannot open the file, a message
// says so and names the file by its logical and its host path, so the user can open it by hand. True when
// the desktop took the file.
bool ShellStart(Platform& platform, const platform::Drive& drive, std::string_view file,
                std::string_view parameters, std::string_view folder, ShowMode mode);

}  // namespace fkt::ui
