#pragma once
// The program's look on top of the platform style: password fields show every typed character as "*", and
// the fixed cells of a grid hold their text 2 pixels from the edge, as its other cells do.

#include <QProxyStyle>

namespace fkt::ui {

class FktStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
};

}  // namespace fkt::ui
