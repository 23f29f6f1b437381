#pragma once
// The program's look on top of the platform style: password fields show every typed character as "*".

#include <QProxyStyle>

namespace fkt::ui {

class FktStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
};

}  // namespace fkt::ui
