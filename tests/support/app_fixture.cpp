/*
 * Builds the program a window test runs against, in a fixed order: the installation files go onto
 * the temporary drive, a WindowSet is created over that drive and the fake platform, the password
 * in force is read, and only then is the password typed. UnlockedProgram does all of this in its
 * constructor. AppTest writes only the files there, so a test can change them before startProgram
 * and look at the locked state before unlock.
 */
#include "support/app_fixture.h"

#include <QLineEdit>
#include <QTest>
#include <cstdint>

#include "platform/text_file.h"
#include "shell/fo_menu.h"
#include "shell/startup.h"

namespace fkt::test {

std::string tinyBitmap(int width) {
    // A bitmap row is padded to a multiple of four bytes: width 5 needs 15 bytes, gets 16, and the
    // file is 54 + 16 = 70 bytes long.
    const std::uint32_t rowBytes = (3 * width + 3) / 4 * 4, fileSize = 54 + rowBytes;
    std::string b;
    auto put = [&b](std::uint32_t value, int bytes) {
        // Lowest byte first, the order the bitmap format uses whatever the host's own order.
        for (int i = 0; i < bytes; ++i) b += char((value >> (8 * i)) & 0xFF);
    };
    b += "BM";
    put(fileSize, 4), put(0, 4), put(54, 4);                      // file header
    put(40, 4), put(width, 4), put(1, 4), put(1, 2), put(24, 2);  // info header: 24 bits a pixel
    put(0, 4), put(rowBytes, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    b.append(rowBytes, '\x40');
    return b;
}

void writeSmallInstallation(const TempDrive& drive) {
    platform::Lines key{"FKT kulcs"};
    const char* keys[] = {"MV,NM;", "NI,;", "NE,;", "KI,;", "NI,KI;", "MV,;", "NE,;", "KE,;",
                          "NE,;",   "KI,;", "NM,;", "KE,;", "NE,;",   "MV,;", "NM,;", "NI,;",
                          "KI,;",   "KM,;", "II,;", "EV,;", "KE,;",   "MV,;", "NE,;", "NM,;"};
    for (const char* k : keys) key.push_back(k);
    platform::writeLines(drive, "c:\\kelmar\\fkt\\magyar.gcr", key);

    platform::Lines store(19, "beallitas");
    // The characters after the 6 must stay equal to kTestPassword, or the typed password no longer
    // matches the store.
    store.push_back("jelszo rekord       6123456");
    platform::writeLines(drive, "c:\\kelmar\\fkt\\standard.dat", store);

    platform::writeLines(drive, "c:\\kelmar\\fkt\\felvetel.cfg",
                         {"Fomenu=0,0,600,800;", "HelpAblak=500,400,346,475;", "InfoKeret=10,300,200,420;",
                          "Jeloles=460,70,242,376;", "Kepek=20,70,403,370;", "Peldatar=10,520,160,420;",
                          "Valasz=420,70,200,560;", "Instrukcio=420,310,300,560;", "vege"});
    platform::writeLines(drive, "c:\\kelmar\\fkt\\jeloles.cfg",
                         {"Fomenu=0,0,600,800;", "HelpAblak=500,400,346,475;", "InfoKeret=20,70,220,420;",
                          "Jeloles=460,70,242,376;", "Kepek=860,70,403,370;", "Peldatar=20,330,200,420;",
                          "Valasz=460,350,180,376;", "Instrukcio=420,310,300,560;", "vege"});
    // Accented letters are single bytes here, not UTF-8. A hex escape swallows every hex digit
    // after it, so one followed by a letter from a to f would need the literal split.
    platform::writeLines(drive, "c:\\kelmar\\fkt\\vv.txt", {"dr. Kiss Anna", "Nagy P\xE9ter"});
    platform::writeLines(drive, "c:\\kelmar\\fkt\\isk.txt", {"8 \xE1ltal\xE1nos", "gimn\xE1zium", "egyetem"});
    platform::writeLines(drive, "c:\\kelmar\\fkt\\help\\instruk.txt", {"Instrukci\xF3"});
    for (int n = 1; n <= 24; ++n) {
        platform::writeFile(drive, "c:\\kelmar\\fkt\\aktualis\\" + std::to_string(n) + ".val", {});
        platform::writeFile(drive, "c:\\kelmar\\fkt\\pictures\\" + std::to_string(n) + ".bmp", tinyBitmap(n));
    }
}

UnlockedProgram::UnlockedProgram() {
    writeSmallInstallation(drive);
    ws = std::make_unique<WindowSet>(platform, drive.drive(), std::vector<std::string>{});
    ReadPasswordInForce(*ws);
    QTest::keyClicks(ws->fomenu->Edit1, kTestPassword);
}

// ws is declared after drive and platform, so it is destroyed first, while both still exist.
UnlockedProgram::~UnlockedProgram() = default;

AppTest::AppTest() {
    writeSmallInstallation(drive);
}

AppTest::~AppTest() = default;

void AppTest::startProgram(std::vector<std::string> commandLine) {
    // On a second call the new window set is constructed before the assignment destroys the old
    // one.
    ws = std::make_unique<WindowSet>(platform, drive.drive(), std::move(commandLine));
    ReadPasswordInForce(*ws);
}

void AppTest::unlock() {
    // Needs startProgram first, since ws is null until then.
    QTest::keyClicks(ws->fomenu->Edit1, kTestPassword);
}

}  // namespace fkt::test
