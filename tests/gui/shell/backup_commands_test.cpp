// "Biztonsági mentés…" and "Visszaállítás…" of the File menu on the fake platform: the dialogs' answers, the
// drive's tree before and after, and the program starting again after a restore.
#include "shell/backup_commands.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <ctime>
#include <set>
#include <utility>

#include "backup/backup_drive.h"
#include "platform/cp1250.h"
#include "shell/fo_menu.h"
#include "shell/mentes_jelszo.h"
#include "shell/regi_mappak.h"
#include "support/app_fixture.h"
#include "support/fault_injection.h"
#include "ui/text.h"

namespace fs = std::filesystem;

namespace fkt {
namespace {

class BackupCommandTest : public test::AppTest {
protected:
    BackupCommandTest() {
        startProgram();
        unlock();
        drive.put("c:\\kelmar\\fkt\\archivum\\KISS.fkt", "a vizsgalat");
        drive.put("c:\\kelmar\\fkt\\notesz.txt", "jegyzet");
    }
    // Types into the passphrase dialog and presses "Rendben"; again with the second pair when the first
    // was refused. refusal: the dialog's reason, when it stayed open.
    void answerPassphrase(std::vector<std::pair<std::string, std::string>> typed,
                          std::string* refusal = nullptr) {
        platform.onModal = [this, typed = std::move(typed), refusal](ui::Form& form) {
            auto& d = dynamic_cast<TMentesJelszo&>(form);
            for (const auto& [first, second] : typed) {
                d.Edit1->setText(QString::fromUtf8(first.c_str()));
                d.Edit2->setText(QString::fromUtf8(second.c_str()));
                QTest::mouseClick(d.Button1, Qt::LeftButton);
                if (!d.isVisible()) return;
                if (refusal) *refusal = d.Label3->text().toStdString();
            }
            QTest::mouseClick(d.Button2, Qt::LeftButton);
        };
    }
    std::string backupPath() const { return drive.drive().logicalPath(outside_.root() / "m.fktbak"); }
    // Without what a backup leaves out, such as the drive's lock file a restore makes for the restored tree.
    std::map<std::string, std::string> tree() const {
        return test::BackedUpPart(test::TreeSnapshot(test::TreeOf(drive)));
    }

    test::TempDrive outside_{false};
};

TEST_F(BackupCommandTest,
       ABackupWithAPassphraseRestoresOverLaterWorkWhichIsMovedAsideAndTheProgramStartsAgain) {
    std::string refusal;
    platform.fileChoices = {backupPath()};
    answerPassphrase({{"titok", "titkos"}, {"\xC3\xA1rv\xC3\xADz", "\xC3\xA1rv\xC3\xADz"}}, &refusal);
    const auto backedUp = test::RestoredPart(test::TreeSnapshot(test::TreeOf(drive)));
    ws->fomenu->BiztonsagiMentes1->trigger();
    EXPECT_EQ(refusal, "A két jelszó nem egyezik; írja be újra.");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find(hu("jelszóval titkosítva")), std::string::npos)
        << platform.messages[0];
    // The file outside the drive by the path the user knows, not as z:\…
    EXPECT_NE(platform.messages[0].find((outside_.root() / "m.fktbak").string()), std::string::npos)
        << platform.messages[0];
    EXPECT_EQ(test::TreeSnapshot(outside_.root()).begin()->second.substr(0, 13), "600 file FKTC");

    drive.put("c:\\kelmar\\fkt\\notesz.txt", "jegyzet, aztan tovabbi munka");
    drive.put("c:\\kelmar\\fkt\\archivum\\NAGY.fkt", "a mentes utan");
    const auto later = tree();
    platform.fileChoices = {backupPath()};
    answerPassphrase({{"\xC3\xA1rv\xC3\xADz", ""}});
    platform.answers = {true};
    ws->fomenu->Visszaallitas1->trigger();
    EXPECT_EQ(platform.callsStartingWith("question: ").size(), 1u);
    EXPECT_EQ(platform.calls.back(), "restart");
    EXPECT_EQ(tree(), backedUp);
    std::vector<std::map<std::string, std::string>> former;
    for (const auto& e : fs::directory_iterator(drive.root() / "kelmar"))
        if (e.path().filename().string().starts_with("fkt-regi-"))
            former.push_back(test::BackedUpPart(test::TreeSnapshot(e.path())));
    ASSERT_EQ(former.size(), 1u);
    EXPECT_EQ(former[0], later);
    EXPECT_TRUE(platform.messages.back().starts_with(hu("A visszaállítás kész: ")));
    EXPECT_NE(platform.messages.back().find(hu(" A korábbi adatok: c:\\kelmar\\fkt-regi-")),
              std::string::npos)
        << platform.messages.back();
    EXPECT_NE(platform.callsStartingWith("question: ")[0].find(
                  hu("Utána az FKT újraindul; a mentéskor érvényes programjelszóval léphet be.")),
              std::string::npos);
}

TEST_F(BackupCommandTest, AWrongPassphraseOrANoToTheQuestionLeavesTheDriveAsItWas) {
    platform.fileChoices = {backupPath()};
    answerPassphrase({{"titok", "titok"}});
    ws->fomenu->BiztonsagiMentes1->trigger();
    drive.put("c:\\kelmar\\fkt\\notesz.txt", "ujabb munka");
    const auto now = test::DriveSnapshot(drive);

    // A wrong passphrase is asked for again, with the reason in the dialog; cancelled, nothing changes.
    platform.fileChoices = {backupPath()};
    std::vector<std::string> reasons;
    platform.onModal = [&](ui::Form& form) {
        auto& d = dynamic_cast<TMentesJelszo&>(form);
        reasons.push_back(ui::fromQt(d.Label3->text()));
        if (reasons.size() == 1) {
            d.Edit1->setText("Titok");
            QTest::mouseClick(d.Button1, Qt::LeftButton);
        } else {
            QTest::mouseClick(d.Button2, Qt::LeftButton);
        }
    };
    ws->fomenu->Visszaallitas1->trigger();
    EXPECT_EQ(reasons, (std::vector<std::string>{"", hu("A jelszó hibás; írja be újra.")}));
    EXPECT_EQ(test::DriveSnapshot(drive), now);

    platform.fileChoices = {backupPath()};
    answerPassphrase({{"titok", ""}});
    platform.answers = {false};
    ws->fomenu->Visszaallitas1->trigger();
    EXPECT_EQ(test::DriveSnapshot(drive), now);
    EXPECT_TRUE(platform.callsStartingWith("restart").empty());
}

// After a restore, the trees set aside by earlier ones that are older than the age the user chooses go,
// after a question; newer ones and the one just set aside stay.
TEST_F(BackupCommandTest, AfterARestoreSetAsideTreesOlderThanTheChosenAgeAreRemovedAfterAQuestion) {
    platform.fileChoices = {backupPath()};
    answerPassphrase({{"", ""}});
    ws->fomenu->BiztonsagiMentes1->trigger();
    const fs::path kelmar = drive.root() / "kelmar";
    char recent[32];
    const std::time_t now = std::time(nullptr) - 24 * 3600;
    std::strftime(recent, sizeof recent, "%Y-%m-%d-%H%M%S", std::localtime(&now));
    for (const std::string& name :
         {std::string("fkt-regi-0001-2020-01-01-101010"), std::string("fkt-regi-2021-06-01-000000-2"),
          std::string("fkt-regi-0002-") + recent})
        drive.put(drive.drive().logicalPath(kelmar / name / "notesz.txt"), "regi adatok");

    platform.fileChoices = {backupPath()};
    std::vector<std::string> offered;
    platform.onModal = [&](ui::Form& form) {
        auto& d = dynamic_cast<TRegiMappak&>(form);
        offered.push_back(ui::fromQt(d.Label1->text()));
        d.SpinBox1->setValue(6);
        QTest::mouseClick(d.Button1, Qt::LeftButton);
    };
    platform.answers = {true, true};
    ws->fomenu->Visszaallitas1->trigger();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_TRUE(offered[0].starts_with(hu("3 félretett mappa"))) << offered[0];
    const std::vector<std::string> questions = platform.callsStartingWith("question: ");
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_NE(questions[1].find(hu("Végleg törli ezt a(z) 2 félretett mappát, amely 6 hónapnál régebbi?")),
              std::string::npos)
        << questions[1];
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(kelmar))
        if (e.path().filename().string().starts_with("fkt-regi-")) left.insert(e.path().filename().string());
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(left.contains(std::string("fkt-regi-0002-") + recent));
    EXPECT_TRUE(left.rbegin()->starts_with("fkt-regi-0003-")) << "the tree just set aside";
}

// The passphrase's words say whose it is, and a screen reader hears the fields' names without "&".
TEST_F(BackupCommandTest, ThePassphraseDialogSaysItIsTheBackupsPassphrase) {
    TMentesJelszo dialog(*ws, TMentesJelszo::Purpose::Backup);
    EXPECT_TRUE(ui::fromQt(dialog.Label1->text())
                    .starts_with(hu("Ha jelszót ad meg, a mentés titkosítva készül; ha üresen hagyja, "
                                    "titkosítás nélkül.")));
    EXPECT_EQ(ui::fromQt(dialog.Edit1->accessibleName()), hu("A mentés jelszava:"));
    EXPECT_EQ(ui::fromQt(dialog.Edit2->accessibleName()), hu("Jelszó még egyszer:"));
}

// Once the restored tree is in place, the program starts again whatever failed after it: its data and its
// lock belong to the tree moved aside, and a second program on the drive would otherwise own it too.
TEST_F(BackupCommandTest, AFailureAfterTheTreesWereExchangedIsSaidAndTheProgramStillStartsAgain) {
    platform.fileChoices = {backupPath()};
    answerPassphrase({{"titok", "titok"}});
    const auto backedUp = test::RestoredPart(test::TreeSnapshot(test::TreeOf(drive)));
    ws->fomenu->BiztonsagiMentes1->trigger();
    drive.put("c:\\kelmar\\fkt\\notesz.txt", "ujabb munka");

    std::optional<test::FileSystemFault> fault;
    platform.fileChoices = {backupPath()};
    platform.onModal = [&](ui::Form& form) {
        auto& d = dynamic_cast<TMentesJelszo&>(form);
        d.Edit1->setText("titok");
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        // The first removal in the tree from now on is the restore's mark, the last step of the restore.
        fault.emplace(test::FileSystemFault::FailingRemoval(test::TreeOf(drive), 1, EIO));
    };
    platform.answers = {true};
    ws->fomenu->Visszaallitas1->trigger();
    fault.reset();
    EXPECT_EQ(platform.calls.back(), "restart");
    EXPECT_NE(platform.messages.back().find(hu("A biztonsági mentés a helyére került (c:\\kelmar\\fkt\\), a "
                                               "korábbi adatok: c:\\kelmar\\fkt-regi-")),
              std::string::npos)
        << platform.messages.back();
    EXPECT_NE(platform.messages.back().find(hu("Az FKT most újraindul.")), std::string::npos);
    EXPECT_EQ(tree(), backedUp);
}

}  // namespace
}  // namespace fkt
