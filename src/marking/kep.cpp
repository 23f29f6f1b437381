#include "marking/kep.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

#include "marking/marking_keys.h"
#include "marking/valaszok.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/file_error.h"
#include "platform/text_file.h"
#include "shell/window_set.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace fkt {
namespace {

constexpr int kAreaWidth = 320, kAreaHeight = 403, kButtonWidth = 46;

// A picture button that the keyboard reaches: the arrow keys move the focus to the button before or after it
// without choosing (Home and End to the first and the last), Space, Return and Enter choose the focused one.
class PictureButton : public QToolButton {
public:
    PictureButton(QWidget* parent, std::array<QToolButton*, 24>& column, int picture)
        : QToolButton(parent), column_(column), picture_(picture) {
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        int to = 0;
        switch (e->key()) {
            case Qt::Key_Up:
            case Qt::Key_Left:
                to = picture_ - 1;
                break;
            case Qt::Key_Down:
            case Qt::Key_Right:
                to = picture_ + 1;
                break;
            case Qt::Key_Home:
                to = 1;
                break;
            case Qt::Key_End:
                to = kPictureCount;
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (!e->isAutoRepeat()) click();
                return;
            default:
                QToolButton::keyPressEvent(e);
                return;
        }
        if (to >= 1 && to <= kPictureCount) column_[to - 1]->setFocus(Qt::TabFocusReason);
    }

private:
    std::array<QToolButton*, 24>& column_;
    int picture_;
};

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
        QToolButton* b = new PictureButton(this, SpeedButtons, n);
        b->setObjectName(QString("SpeedButton%1").arg(n));
        b->setText(QString("%1.").arg(n));
        b->setCheckable(true);
        b->setGeometry(kAreaWidth + 2, (n - 1) * height + 1, kButtonWidth, height);
        group->addButton(b, n);
        on(b, &QToolButton::clicked, [this, n] { SpeedButtonClick(n); });
        SpeedButtons[n - 1] = b;
    }
    SpeedButtons[0]->setChecked(true);
    ui::TabEntersCheckedButton(group->buttons());
    AddPictureKeys(*this, ws, PictureKeyboard::ToAnswer);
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
    // The keyboard meets the viewer on the button of the picture shown.
    if (!isActiveWindow()) SpeedButtons[picture - 1]->setFocus();
    Image1->clear();
    Image1->setPixmap(LoadBitmap(ws_.drive, paths::PictureFile(picture)));
}

}  // namespace fkt
