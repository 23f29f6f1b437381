// "Biztonsági mentés…" and "Visszaállítás…" of the File menu on the fake platform: the dialogs' answers, the
// drive's tree before and after, and the program starting again after a restore.
#include "shell/backup_commands.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <utility>

#include "backup/backup_drive.h"
#include "platform/cp1250.h"
#include "shell/fo_menu.h"
#include "shell/mentes_jelszo.h"
#include "support/app_fixture.h"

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
    const auto backedUp = tree();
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
    EXPECT_NE(
        platform.messages.back().find(hu("A visszaállítás kész.\nA korábbi adatok: c:\\kelmar\\fkt-regi-")),
        std::string::npos)
        << platform.messages.back();
}

TEST_F(BackupCommandTest, AWrongPassphraseOrANoToTheQuestionLeavesTheDriveAsItWas) {
    platform.fileChoices = {backupPath()};
    answerPassphrase({{"titok", "titok"}});
    ws->fomenu->BiztonsagiMentes1->trigger();
    drive.put("c:\\kelmar\\fkt\\notesz.txt", "ujabb munka");
    const auto now = test::DriveSnapshot(drive);

    platform.fileChoices = {backupPath()};
    answerPassphrase({{"Titok", ""}});
    ws->fomenu->Visszaallitas1->trigger();
    EXPECT_NE(platform.messages.back().find(hu("A jelszó hibás")), std::string::npos)
        << platform.messages.back();

    platform.fileChoices = {backupPath()};
    answerPassphrase({{"titok", ""}});
    platform.answers = {false};
    ws->fomenu->Visszaallitas1->trigger();
    EXPECT_EQ(test::DriveSnapshot(drive), now);
    EXPECT_TRUE(platform.callsStartingWith("restart").empty());
}

}  // namespace
}  // namespace fkt
