#pragma once

#include <QString>

namespace fkt::ui {

// Lets Qt's own dialogs and boxes (their buttons, labels and messages) speak Hungarian with qtbase_hu.qm
// from folder. False, and Qt's own texts stay English, when the file is missing or unreadable.
bool InstallQtTranslation(const QString& folder);

}  // namespace fkt::ui
