// Every exclusive group of buttons is entered by Tab on its checked button, also after the program checked
// another one than the user last did: the Tab stop is the one button of the group that takes Tab focus.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QRadioButton>
#include <QToolButton>
#include <string>
#include <vector>

#include "marking/kep.h"
#include "personal/szem_ad.h"
#include "support/app_fixture.h"
#include "ui/printer_setup.h"

namespace fkt {
namespace {

class ButtonGroupTest : public test::AppTest {};

// The buttons of the group that Tab stops at.
std::vector<std::string> tabStops(const std::vector<QAbstractButton*>& group) {
    std::vector<std::string> stops;
    for (const QAbstractButton* b : group)
        if (b->focusPolicy() & Qt::TabFocus) stops.push_back(b->objectName().toStdString());
    return stops;
}

TEST_F(ButtonGroupTest, TabStopsAtTheButtonTheProgramChecked) {
    startProgram();
    TSzemAd& form = *ws->SzemAd;
    const std::vector<QAbstractButton*> sex{form.RadioButton1, form.RadioButton2};
    form.RadioButton2->setFocus();  // the user chose "nő" last
    form.RadioButton2->click();
    ws->exam.personal().sex = Sex::Male;
    form.ShowPersonalData();
    EXPECT_EQ(tabStops(sex), std::vector<std::string>{"RadioButton1"});

    TKepForm& viewer = *ws->KepForm;
    const std::vector<QAbstractButton*> pictures(viewer.SpeedButtons.begin(), viewer.SpeedButtons.end());
    viewer.SpeedButtons[2]->setFocus();
    for (const int picture : {3, 7}) {
        viewer.ShowPicture(picture);
        EXPECT_EQ(tabStops(pictures), std::vector<std::string>{"SpeedButton" + std::to_string(picture)});
    }

    ui::PrintSettings settings;
    settings.layout.setOrientation(QPageLayout::Landscape);
    const ui::PrinterOffer offer{{"Irodai"}, "Irodai", {}};
    ui::PrinterSetupDialog setup(
        settings, offer, [](const std::string&) { return std::nullopt; }, nullptr);
    EXPECT_EQ(tabStops({setup.portraitButton, setup.landscapeButton}),
              std::vector<std::string>{"landscapeButton"});
}

}  // namespace
}  // namespace fkt
