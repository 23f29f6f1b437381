/*
 * Answers one style hint and one pixel metric itself and passes every other query, arguments
 * unchanged, to QProxyStyle, which puts it to the base style.
 */
#include "ui/style.h"

namespace fkt::ui {

int FktStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

int FktStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    if (metric == PM_HeaderMargin) return 2;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

}  // namespace fkt::ui
