/*
 * Hands the translator to the application as its parent, because installTranslator does not take
 * ownership; a failed load or installation deletes it.
 */
#include "ui/translation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace fkt::ui {

bool InstallQtTranslation(const QString& folder) {
    auto* texts = new QTranslator(QCoreApplication::instance());
    if (!texts->load(QStringLiteral("qtbase_hu"), folder) || !QCoreApplication::installTranslator(texts)) {
        delete texts;
        return false;
    }
    return true;
}

}  // namespace fkt::ui
