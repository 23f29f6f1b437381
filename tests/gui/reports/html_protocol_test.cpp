/*
 * Triggers the finished-protocol menu item in the running program and checks the HTML page it
 * leaves on the test drive, the shell call that opens the page and the messages shown. The fixture
 * sets up one examination with a name, a code and two marks; each test changes a condition,
 * triggers the item and reads the outcome from `drive` and from the calls and messages recorded by
 * `platform`. Those records accumulate, so the tests that trigger the item repeatedly clear the
 * messages in between.
 */
#include "reports/html_protocol.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <filesystem>
#include <regex>

#include "marking/valaszok.h"
#include "model/paths.h"
#include "personal/szem_ad.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "shell/fo_menu.h"
#include "support/app_fixture.h"

namespace fkt {
namespace {

namespace fs = std::filesystem;

class HtmlProtocolWindowTest : public test::AppTest {
protected:
    HtmlProtocolWindowTest() {
        drive.installShippedTree();
        startProgram();
        unlock();
        // The escape is É in code page 1250. It ends at the v, which is no hex digit, so the name
        // reads Kiss Éva.
        ws->exam.personal().name = "Kiss \xC9va";
        ws->exam.personal().code = "KOV12";
        // Both marks sit on picture 6, so a single line of the page has to carry two links.
        ws->exam.marks().setCell(MarkColumn::OD, 6, "EV");
        ws->exam.marks().setCell(MarkColumn::NP, 6, "KI");
    }
    void finishedProtocol() { ws->fomenu->Kszjegyzknyv1->trigger(); }
};

TEST_F(HtmlProtocolWindowTest, FinishedProtocolWritesThePageWholeAndOpensIt) {
    // Typed text belongs to the answer file named here, so it must come out in the block of
    // picture 3.
    ws->state.CurrentAnswerFile = paths::AnswerFile(3);
    QTest::keyClicks(ws->valasz->Memo1, "gepelt");  // not yet saved by a picture change
    finishedProtocol();
    EXPECT_TRUE(platform.messages.empty());
    const std::string file = "c:\\kelmar\\fkt\\html\\KOV12.html";
    // Comparing the whole list also proves that the page is opened exactly once.
    EXPECT_EQ(platform.callsStartingWith("shell:"), std::vector<std::string>{"shell: " + file});
    const platform::Lines page = platform::splitLines(drive.get(file));
    // Stops the test before the fixed indexes below could run past a short page.
    ASSERT_GT(page.size(), 100u);
    EXPECT_EQ(page[3], hu("<P>Kiss Éva (férfi) FKT vizsgálata</P>"));
    // Each picture takes six lines, starting at index 5. Picture 3 is the third block, so its
    // answer is at 5 + 12 + 2 = 19; the marks of picture 6 are at 5 + 30 + 4 = 39.
    EXPECT_EQ(page[5 + 2 * 6 + 2], "gepelt<BR>");
    EXPECT_EQ(page[5 + 5 * 6 + 4],
              "<P><A HREF=\"../peldatar/1_6.txt\">EV</A> <A HREF=\"../peldatar/10_6.txt\">KI</A> ");
    // The result tables come from the computation the menu item ran just before.
    const auto profil = std::find(page.begin(), page.end(), "PROFIL<BR>") - page.begin();
    EXPECT_EQ(page[profil + 4], "<TD>O-D</TD>");
    EXPECT_EQ(page.back(), "<TR></BODY></HTML>");

    // The references resolve on the drive as written, letter case included.
    const std::string bytes = drive.get(file);
    const fs::path htmlFolder = drive.root() / "kelmar" / "fkt" / "html";
    const std::regex reference("(?:SRC|HREF)=\"([^\"]+)\"");
    std::vector<std::string> targets;
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), reference); it != std::sregex_iterator();
         ++it)
        targets.push_back((*it)[1]);
    ASSERT_EQ(targets.size(), 24u + 2u);  // the pictures and the two marks
    // This asks the host file system directly, so where that distinguishes letter case, a link
    // differing from the file only in case fails here.
    for (const std::string& target : targets) EXPECT_TRUE(fs::is_regular_file(htmlFolder / target)) << target;
}

TEST_F(HtmlProtocolWindowTest, WithoutACodeNothingIsWrittenAndTheCodeIsAskedFor) {
    ws->state.CurrentAnswerFile = paths::AnswerFile(3);
    QTest::keyClicks(ws->valasz->Memo1, "gepelt");
    // A code of blanks counts as no code. The refusal has to come before any side effect: no page,
    // no shell call and no saving of the typed answer.
    for (const char* code : {"", "   "}) {
        ws->exam.personal().code = code;
        platform.messages.clear();
        finishedProtocol();
        ASSERT_EQ(platform.messages.size(), 1u) << '"' << code << '"';
        EXPECT_NE(platform.messages[0].find(hu("Adja meg a kódot")), std::string::npos)
            << platform.messages[0];
        EXPECT_TRUE(platform.callsStartingWith("shell:").empty());
        EXPECT_TRUE(platform::listFiles(drive, "c:\\kelmar\\fkt\\html", "html").empty());
        EXPECT_EQ(drive.get(paths::AnswerFile(3)), "");  // not even the answer being typed
    }
}

TEST_F(HtmlProtocolWindowTest, ThePageTheDesktopCannotOpenIsNamedByBothItsPaths) {
    ws->exam.personal().sex = Sex::Female;
    // Makes the desktop refuse the page. The page is written before that and stays on the drive,
    // which the check of its fourth line relies on.
    platform.shellStartAnswer = false;
    finishedProtocol();
    const std::string file = "c:\\kelmar\\fkt\\html\\KOV12.html";
    EXPECT_EQ(platform.callsStartingWith("shell:"), std::vector<std::string>{"shell: " + file});
    EXPECT_EQ(platform::readLines(drive, file)[3], hu("<P>Kiss Éva (nő) FKT vizsgálata</P>"));
    ASSERT_EQ(platform.messages.size(), 1u);
    const std::string& m = platform.messages[0];
    EXPECT_NE(m.find(file), std::string::npos) << m;
    // The message has to give the host path as well as the c: path, since the page is really
    // stored under the drive's root folder.
    EXPECT_NE(m.find((drive.root() / "kelmar" / "fkt" / "html" / "KOV12.html").string()), std::string::npos)
        << m;

    platform.shellStartAnswer = true;  // when the desktop takes it, nothing is said
    platform.messages.clear();
    finishedProtocol();
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(HtmlProtocolWindowTest, TheLongestCodeStillHandsTheDesktopTheWholePath) {
    // 70 characters are typed and 55 stay. The full path is then 19 for the folder, 55 for the
    // code and 5 for ".html", 79 in all, and the shell call must carry it uncut.
    QTest::keyClicks(ws->SzemAd->Edit4, QString(70, QChar('A')));  // the field takes what fits
    ASSERT_EQ(ws->exam.personal().code, std::string(55, 'A'));
    finishedProtocol();
    const std::string file = "c:\\kelmar\\fkt\\html\\" + std::string(55, 'A') + ".html";
    EXPECT_EQ(file.size(), 79u);
    EXPECT_EQ(platform.callsStartingWith("shell:"), std::vector<std::string>{"shell: " + file});
    EXPECT_TRUE(drive.has(file));
}

TEST_F(HtmlProtocolWindowTest, FailuresAreReportedAndNothingIsOpened) {
    // `arrange` breaks one thing, and `named` is the piece of text by which the single message
    // must identify what failed.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* named;
    } cases[] = {
        {"missing html folder", [&] { fs::remove_all(drive.root() / "kelmar" / "fkt" / "html"); },
         "KOV12.html"},
        {"missing answer", [&] { fs::remove(drive.drive().hostPath(paths::AnswerFile(9))); }, "9.val"},
        {"missing interpretation", [&] { fs::remove(drive.drive().hostPath(paths::HelpFolder + "ee.txt")); },
         "ee.txt"},
        {"code with a folder", [&] { ws->exam.personal().code = "..\\..\\X"; }, "X.html"},
    };
    for (const Case& c : cases) {
        // Each case starts from a complete tree and the normal code, because the case before may
        // have deleted files or changed the code. An existing page is removed too, so that its
        // absence afterwards means something.
        drive.installShippedTree();
        ws->exam.personal().code = "KOV12";
        fs::remove(drive.drive().hostPath("c:\\kelmar\\fkt\\html\\KOV12.html"));
        c.arrange();
        platform.calls.clear();
        platform.messages.clear();
        finishedProtocol();
        ASSERT_EQ(platform.messages.size(), 1u) << c.what;
        EXPECT_NE(platform.messages[0].find(c.named), std::string::npos)
            << c.what << ": " << platform.messages[0];
        EXPECT_TRUE(platform.callsStartingWith("shell:").empty()) << c.what;
        // A missing input must leave no page behind, not even a partly written one.
        EXPECT_FALSE(drive.has("c:\\kelmar\\fkt\\html\\KOV12.html")) << c.what;
        EXPECT_FALSE(drive.has("c:\\X.html")) << c.what;
    }
}

}  // namespace
}  // namespace fkt
