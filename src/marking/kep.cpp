#include "marking/kep.h"

#include <QButtonGroup>
#include <QLabel>
#include <QToolButton>

#include "marking/valaszok.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/file_error.h"
#include "platform/text_file.h"
#include "shell/window_set.h"
#include "ui/text.h"

namespace fkt {
namespace {

constexpr int kAreaWidth = 320, kAreaHeight = 403, kButtonWidth = 46;

}  // namespace

QPixmap LoadBitmap(const platform::Drive& drive, std::string_view logical) {
    const std::string bytes = platform::readFile(drive, logical, platform::kPictureLimit);
    QPixmap pixmap;
    if (!pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), uint(bytes.size())))
        throw platform::FileError(std::string(logical), platform::FileError::Reason::Other,
                                  "a fájl nem olvasható kép");
    return pixmap;
}

TKepForm::TKepForm(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "KepForm", hu("A vizsgálat képei"),
               ui::FormStyle{ui::FormKind::StaysOnTop,
                             {kAreaWidth + kButtonWidth + 4, kAreaHeight},
                             true,
                             ui::TitleButtons::CloseOnly}),
      ws_(ws) {
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setAccessibleName(ui::toQt(hu("kép")));
    Image1->setGeometry(0, 0, kAreaWidth, kAreaHeight);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // at its own size from the corner, cut at the edges

    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    const int height = kAreaHeight / kPictureCount;
    for (int n = 1; n <= kPictureCount; ++n) {
        QToolButton* b = new QToolButton(this);
        b->setObjectName(QString("SpeedButton%1").arg(n));
        b->setText(QString("%1.").arg(n));
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(kAreaWidth + 2, (n - 1) * height + 1, kButtonWidth, height);
        group->addButton(b, n);
        on(b, &QToolButton::clicked, [this, n] { SpeedButtonClick(n); });
        SpeedButtons[n - 1] = b;
    }
    SpeedButtons[0]->setChecked(true);
    ui::runGuarded(ws.platform, [this, &ws] { GoToPicture(ws, *this, 1); });
}

void TKepForm::SpeedButtonClick(int picture) {
    // The group has pressed the clicked button already. Until the change goes through, the button of the
    // picture shown stays pressed, so that a change stopped by a failed save leaves the viewer as it was.
    SpeedButtons[shown_ - 1]->setChecked(true);
    GoToPicture(ws_, picture);
}

void TKepForm::ShowPicture(int picture) {
    shown_ = picture;
    SpeedButtons[picture - 1]->setChecked(true);
    Image1->clear();
    Image1->setPixmap(LoadBitmap(ws_.drive, paths::PictureFile(picture)));
}

}  // namespace fkt
