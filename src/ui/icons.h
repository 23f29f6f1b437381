#pragma once
// The small pictures on the program's buttons, drawn in code when they are first shown.

#include <QIcon>

namespace fkt::ui {

QIcon ArrowIcon(bool left);  // a broad arrow, navy
QIcon DotIcon();             // a dot in a ring: "today"
QIcon OkIcon();              // a green tick
QIcon HelpIcon();            // a white "?" on a blue disc
QIcon PictureIcon();         // a framed landscape: "show the picture"

}  // namespace fkt::ui
