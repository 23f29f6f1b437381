#include "shell/pw.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/text_file.h"
#include "shell/fo_menu.h"
#include "support/app_fixture.h"

namespace fkt {
namespace {

class PasswordDialogTest : public test::AppTest {
protected:
    // Opens the dialog from the menu and types the three fields; returns which panel it ended on.
    std::string change(const char* old, const char* fresh, const char* confirmation) {
        std::string panel;
        platform.onModal = [&](ui::Form&) {
            TPwForm& d = *ws->PwForm;
            QTest::keyClicks(d.Edit1, old);
            QTest::keyClicks(d.Edit2, fresh);
            QTest::keyClicks(d.Edit3, confirmation);
            if (!d.Button1->isEnabled()) {
                panel = "disabled";
                return;
            }
            QTest::mouseClick(d.Button1, Qt::LeftButton);
            panel = d.Panel2->isVisibleTo(&d) ? "success" : d.Panel3->isVisibleTo(&d) ? "failure" : "entry";
            QTest::mouseClick(d.Panel2->isVisibleTo(&d) ? d.Button2 : d.Button3, Qt::LeftButton);
        };
        ws->fomenu->Jelszmdosts1->trigger();
        return panel;
    }
};

TEST_F(PasswordDialogTest, TheFourChecksInOrder) {
    startProgram();
    unlock();
    const std::string before = drive.get("c:\\kelmar\\fkt\\standard.dat");
    struct Case {
        const char *old, *fresh, *confirmation, *panel;
    } cases[] = {
        {"123456", "12345a", "12345a", "failure"},          // a letter
        {"123456", "12345", "12345", "failure"},            // five digits
        {"123456", "1234567890", "1234567890", "failure"},  // ten digits
        {"123456", "654321", "654320", "failure"},          // the confirmation differs
        {"000000", "654321", "654321", "failure"},          // the old password is wrong
        {"", "654321", "654321", "disabled"},               // "kész" cannot be pressed
    };
    for (const auto& c : cases) {
        EXPECT_EQ(change(c.old, c.fresh, c.confirmation), c.panel) << c.fresh;
        EXPECT_EQ(drive.get("c:\\kelmar\\fkt\\standard.dat"), before);  // nothing changed
    }
}

TEST_F(PasswordDialogTest, ANewPasswordHoldsAtTheNextStartAndOnlyItsHashIsStored) {
    startProgram();
    unlock();
    platform::Lines store = platform::readLines(drive, "c:\\kelmar\\fkt\\standard.dat");
    EXPECT_EQ(change("123456", "007009", "007009"), "success");
    EXPECT_TRUE(ws->password->Matches("007009"));  // in force at once
    EXPECT_EQ(change("007009", "123456789", "123456789"), "success");

    platform::Lines changed = platform::readLines(drive, "c:\\kelmar\\fkt\\standard.dat");
    ASSERT_EQ(changed.size(), store.size());
    for (std::size_t i = 0; i < store.size(); ++i)
        if (i != 19) {
            EXPECT_EQ(changed[i], store[i]);
        }
    EXPECT_EQ(changed[19].substr(0, 20), store[19].substr(0, 20));
    EXPECT_EQ(changed[19][20], '$');
    EXPECT_EQ(changed[19].find("123456789"), std::string::npos);

    startProgram();
    QTest::keyClicks(ws->fomenu->Edit1, "123456");
    EXPECT_TRUE(ws->fomenu->IsLocked());  // the old one no longer unlocks
    ws->fomenu->Edit1->clear();
    QTest::keyClicks(ws->fomenu->Edit1, "123456789");
    EXPECT_FALSE(ws->fomenu->IsLocked());
}

TEST_F(PasswordDialogTest, AStoreThatCannotBeWrittenKeepsThePasswordForThisRun) {
    startProgram();
    unlock();
    platform.onModal = [&](ui::Form&) {
        TPwForm& d = *ws->PwForm;
        // The store becomes a folder between the opening and "kész": the write fails.
        std::filesystem::remove(drive.drive().hostPath("c:\\kelmar\\fkt\\standard.dat"));
        std::filesystem::create_directory(drive.drive().hostPath("c:\\kelmar\\fkt\\standard.dat"));
        QTest::keyClicks(d.Edit1, "123456");
        QTest::keyClicks(d.Edit2, "654321");
        QTest::keyClicks(d.Edit3, "654321");
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        EXPECT_TRUE(d.Panel2->isVisibleTo(&d));
    };
    ws->fomenu->Jelszmdosts1->trigger();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find("standard.dat"), std::string::npos);
    EXPECT_TRUE(ws->password->Matches("654321"));
}

}  // namespace
}  // namespace fkt
