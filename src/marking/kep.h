#pragma once
// The picture viewer: the test picture being worked on and the 24 buttons that choose a picture.

#include <QPixmap>
#include <array>
#include <string_view>

#include "platform/drive.h"
#include "ui/form.h"

class QLabel;
class QToolButton;

namespace fkt {

class WindowSet;

// A picture file (a Windows bitmap) by its logical path. Throws FileError when the file cannot be read or
// holds no picture.
QPixmap LoadBitmap(const platform::Drive& drive, std::string_view logical);

class TKepForm : public ui::Form {
    Q_OBJECT
public:
    // Runs GoToPicture for picture 1; a failure is reported and start-up goes on.
    explicit TKepForm(WindowSet& ws);

    // Presses the picture's button and shows pictures\N.bmp. When the file cannot be loaded the area is left
    // empty and the FileError is thrown.
    void ShowPicture(int picture);

    // A number button: GoToPicture for its picture.
    void SpeedButtonClick(int picture);

    QLabel* Image1;                             // the picture
    std::array<QToolButton*, 24> SpeedButtons;  // SpeedButton1..SpeedButton24, the pictures' numbers

private:
    WindowSet& ws_;
    int shown_ = 1;  // the picture whose button is pressed
};

}  // namespace fkt
