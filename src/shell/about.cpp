/*
 * Builds the about box in its constructor: a fixed-size dialog with four centred labels and no
 * button, closed by its close box or Escape.
 */
#include "shell/about.h"

#include <QLabel>

#include "platform/cp1250.h"
#include "shell/window_set.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace fkt {

TAboutForm::TAboutForm(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "AboutForm", hu("a program névjegye"),
               ui::FormStyle{ui::FormKind::Dialog, {340, 190}, true, ui::TitleButtons::CloseOnly, true}) {
    // The form is each label's parent and deletes it. A left edge of 16 and a width of 308 leave
    // 16 on the right of the 340 wide form.
    auto label = [this](const char* name, const char* text, int top, int height, int pointSize, bool bold) {
        auto* l = new QLabel(ui::toQt(hu(text)), this);
        l->setObjectName(name);
        l->setGeometry(16, top, 308, height);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        l->setWordWrap(true);
        QFont f = l->font();
        f.setPointSize(pointSize);
        f.setBold(bold);
        l->setFont(f);
        return l;
    };
    label("Label1", "KelMar", 12, 34, 20, true);
    label("Label2", "FKT – frusztrációs kép-teszt", 52, 24, 12, true);
    // The long text wraps, hence the greater height of 44.
    label("Label3",
          "Vizsgálatfelvétel, jelölés, értékelés és jegyzőkönyv a KelMar pszichológiai programcsaládjában.",
          82, 44, 9, false);
    label("Label4", "Társszerző: a KelMar szakmai munkatársai", 134, 24, 9, false);
    ui::ClosedByEscape(*this);  // it has no button: Escape does what its close box does
}

}  // namespace fkt
