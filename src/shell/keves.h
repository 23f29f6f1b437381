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

    // The first line: how many pictures are marked.
    void setFirstLine(const std::string& text);
    std::string firstLine() const;

    QLabel* Label1;        // how many pictures are marked
    QLabel* Label2;        // "Legalább 18 lejelölt válasz szükséges!" (18 are needed)
    QPushButton* BitBtn1;  // "Rendben": closes the dialog
};

}  // namespace fkt
