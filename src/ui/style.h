#pragma once
// The program's look on top of the platform style: password fields show every typed character as "*", the
// fixed cells of a grid hold their text 2 pixels from the edge, as its other cells do, and a window looks the
// same active or not.

#include <QProxyStyle>

namespace fkt::ui {

class FktStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    // The inactive colours are the active ones, so that a window that gains or loses the keyboard is not
    // drawn again (Qt repaints a whole window on activation only when the two differ).
    void polish(QPalette& palette) override;
    using QProxyStyle::polish;
};

}  // namespace fkt::ui
