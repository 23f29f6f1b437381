#pragma once
// The too-few-marks dialog shown in front of the results and the situation analysis.

#include <string>

#include "ui/form.h"

class QLabel;
class QPushButton;

namespace fkt {

class WindowSet;

class TKevesValasz : public ui::Form {
    Q_OBJECT
public:
    explicit TKevesValasz(WindowSet& ws);

    void setFirstLine(const std::string& text);
    std::string firstLine() const;

    QLabel* Label1;
    QLabel* Label2;
    QPushButton* BitBtn1;
};

}  // namespace fkt
