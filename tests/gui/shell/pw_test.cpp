/*
 * Works the password dialog as a user would and checks three things together: the panel it ends
 * on, the password in force and the content of standard.dat. The dialog is modal, so the typing
 * happens in the onModal handler while the menu action is still running. A successful change must
 * reach both the running program and the file, and a failed one must reach neither.
 */
#include "shell/pw.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/text_file.h"
#include "shell/fo_menu.h"
#include "support/app_fixture.h"
#include "support/fault_injection.h"

namespace fkt {
namespace {

class PasswordDialogTest : public test::AppTest {
protected:
    // Opens the dialog from the menu and types the three fields; returns which panel it ended on.
    std::string change(const char* old, const char* fresh, const char* confirmation) {
        std::string panel;
        // Set before the menu action is triggered, as that call returns only after the dialog is
        // done. The result is handed out through the captured panel.
        platform.onModal = [&](ui::Form&) {
            TPwForm& d = *ws->PwForm;
            QTest::keyClicks(d.Edit1, old);
            QTest::keyClicks(d.Edit2, fresh);
            QTest::keyClicks(d.Edit3, confirmation);
            // With the button disabled there is no outcome to read, so the handler leaves early.
            if (!d.Button1->isEnabled()) {
                panel = "disabled";
                return;
            }
            QTest::mouseClick(d.Button1, Qt::LeftButton);
            // Panel2 stands for success and Panel3 for failure; "entry" means that the dialog is
            // still at its fields. The button clicked next depends on which panel is showing.
            panel = d.Panel2->isVisibleTo(&d) ? "success" : d.Panel3->isVisibleTo(&d) ? "failure" : "entry";
            QTest::mouseClick(d.Panel2->isVisibleTo(&d) ? d.Button2 : d.Button3, Qt::LeftButton);
        };
        ws->fomenu->Jelszmdosts1->trigger();
        return panel;
    }
};

// A new password consists of digits, and the lengths 5 and 10 are refused, while the next test has
// 6 and 9 accepted. Each row breaks one rule and keeps the others, so a failure can be traced to
// that rule.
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
    // The leading zeros show that the password is handled as text; as a number it would shrink to
    // 7009.
    EXPECT_EQ(change("123456", "007009", "007009"), "success");
    EXPECT_TRUE(ws->password->Matches("007009"));  // in force at once
    // The new password now serves as the old one, without a restart in between. Nine digits is the
    // longest length accepted here.
    EXPECT_EQ(change("007009", "123456789", "123456789"), "success");

    platform::Lines changed = platform::readLines(drive, "c:\\kelmar\\fkt\\standard.dat");
    ASSERT_EQ(changed.size(), store.size());
    for (std::size_t i = 0; i < store.size(); ++i)
        if (i != 19) {
            EXPECT_EQ(changed[i], store[i]);
        }
    // Within that line the first 20 characters are kept too; the stored hash starts at index 20
    // with "$".
    EXPECT_EQ(changed[19].substr(0, 20), store[19].substr(0, 20));
    EXPECT_EQ(changed[19][20], '$');
    EXPECT_EQ(changed[19].find("123456789"), std::string::npos);

    startProgram();
    QTest::keyClicks(ws->fomenu->Edit1, "123456");
    EXPECT_TRUE(ws->fomenu->IsLocked());  // the old one no longer unlocks
    // The lock compares the whole field, so the rejected digits have to go before the next
    // attempt.
    ws->fomenu->Edit1->clear();
    QTest::keyClicks(ws->fomenu->Edit1, "123456789");
    EXPECT_FALSE(ws->fomenu->IsLocked());
}

// A change that cannot be stored is no change: the error and the failure panel, the old password still in
// force and the store as it was.
TEST_F(PasswordDialogTest, AStoreThatCannotBeWrittenLeavesTheOldPasswordInForce) {
    startProgram();
    unlock();
    const std::string store = "c:\\kelmar\\fkt\\standard.dat";
    const std::string before = drive.get(store);
    const std::filesystem::path host = drive.drive().hostPath(store);
    struct Case {
        const char* what;
        std::function<std::shared_ptr<void>()> fault;  // arms the fault; it lasts while the result lives
    } cases[] = {
        {"full disk", [] { return std::make_shared<test::FileSizeLimit>(8); }},
        {"read-only drive",
         [&] {
             return std::make_shared<test::FileSystemFault>(
                 test::FileSystemFault::Failing(drive.root(), EROFS));
         }},
        {"read-only standard.dat",
         [&] {
             std::filesystem::permissions(host, std::filesystem::perms(0444));
             // A shared_ptr built from nullptr with a deleter still runs that deleter when its
             // last owner goes, which makes it a plain scope guard that restores the permissions.
             return std::shared_ptr<void>(
                 nullptr, [&](void*) { std::filesystem::permissions(host, std::filesystem::perms(0600)); });
         }},
        {"standard.dat became a folder",
         [&] {
             // A folder under the file's name makes opening it for writing fail. The guard removes
             // the folder and puts the original content back, so that the store can be read again
             // for the final comparison.
             std::filesystem::remove(host);
             std::filesystem::create_directory(host);
             return std::shared_ptr<void>(nullptr, [&](void*) {
                 std::filesystem::remove(host);
                 drive.put(store, before);
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform.messages.clear();
        std::string panel;
        platform.onModal = [&](ui::Form&) {
            TPwForm& d = *ws->PwForm;
            QTest::keyClicks(d.Edit1, "123456");
            QTest::keyClicks(d.Edit2, "654321");
            QTest::keyClicks(d.Edit3, "654321");
            // Armed just before the click, so that only the storing meets the fault. It ends with
            // the handler, and the checks after the trigger therefore read a working drive.
            const std::shared_ptr<void> fault = c.fault();
            QTest::mouseClick(d.Button1, Qt::LeftButton);
            panel = d.Panel2->isVisibleTo(&d) ? "success" : d.Panel3->isVisibleTo(&d) ? "failure" : "none";
            d.hide();
        };
        ws->fomenu->Jelszmdosts1->trigger();
        EXPECT_EQ(panel, "failure");
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_NE(platform.messages[0].find("standard.dat"), std::string::npos) << platform.messages[0];
        EXPECT_TRUE(ws->password->Matches("123456"));
        EXPECT_FALSE(ws->password->Matches("654321"));
        EXPECT_EQ(drive.get(store), before);
    }
}

}  // namespace
}  // namespace fkt
