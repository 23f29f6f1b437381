// The shipped installation tree: every file the program reads is there under its exact name, every text is
// code page 1250 with CR LF line ends, every code has a worked example on every picture, and the GCR key is
// complete.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "marking/gcr.h"
#include "model/mark_code.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "shell/layout.h"
#include "shell/password.h"

namespace fs = std::filesystem;

namespace fkt {
namespace {

const fs::path kTree = fs::path(FKT_SHIPPED_TREE) / "kelmar" / "fkt";

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> expectedTexts() {
    std::vector<std::string> names = {"standard.dat", "felvetel.cfg", "jeloles.cfg",     "magyar.gcr",
                                      "vv.txt",       "isk.txt",      "help/instruk.txt"};
    for (int i = 1; i <= 6; ++i) names.push_back("help/irod_" + std::to_string(i) + ".txt");
    for (int k = 1; k <= 11; ++k) names.push_back("help/help" + std::to_string(k) + ".txt");
    for (const char* code : {"EV", "NE", "KE", "IV", "NI", "KI", "MV", "NM", "KM"})
        names.push_back(std::string("help/egy_") + code + ".txt");
    for (const char* stem :
         {"ee", "ii", "ee_ii", "GCRminus", "GCRnorm", "GCRplusz", "Min_1", "Min_2", "Min_3", "Min_alt"})
        names.push_back(std::string("help/") + stem + ".txt");
    for (const char* total : {"EXP", "INP", "IMP"})
        for (const char* band : {"minu", "norm", "plusz"})
            names.push_back(std::string("help/") + total + band + ".txt");
    for (const char* type : {"OD", "ED", "NP"})
        for (const char* band : {"minusz", "norm", "plusz"})
            names.push_back(std::string("help/") + type + band + ".txt");
    return names;
}

TEST(InstallationTree, EveryTextTheProgramReadsIsThereInCodePage1250WithCrLf) {
    std::vector<fs::path> texts;
    for (const std::string& name : expectedTexts()) {
        const fs::path p = kTree / name;
        EXPECT_TRUE(fs::is_regular_file(p)) << name;  // exact name, letter case included
        texts.push_back(p);
    }
    for (const auto& e : fs::recursive_directory_iterator(kTree / "peldatar")) texts.push_back(e.path());
    for (const fs::path& p : texts) {
        if (!fs::is_regular_file(p)) continue;
        const std::string bytes = bytesOf(p);
        EXPECT_FALSE(bytes.empty()) << p;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b == '\r') {
                ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << p << " lone CR at " << i;
            } else if (b == '\n') {
                ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << p << " LF without CR at " << i;
            } else {
                // Control characters and the five bytes the code page leaves unassigned have no place in a
                // text.
                ASSERT_FALSE(b < 0x20 && b != '\t') << p << " control byte at " << i;
                ASSERT_FALSE(b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98)
                    << p << " byte " << i;
            }
        }
        EXPECT_TRUE(bytes.size() >= 2 && bytes.substr(bytes.size() - 2) == "\r\n") << p;
    }
}

TEST(InstallationTree, ExamplesAreNamedByCodeAndPictureAndCoverEveryCode) {
    const std::regex name(R"(([0-9]+)_([0-9]+)\.txt)");
    std::set<int> codes;
    for (const auto& e : fs::directory_iterator(kTree / "peldatar")) {
        std::smatch m;
        const std::string file = e.path().filename().string();
        ASSERT_TRUE(std::regex_match(file, m, name)) << file;
        const int k = std::stoi(m[1]), n = std::stoi(m[2]);
        EXPECT_TRUE(k >= 1 && k <= 11 && n >= 1 && n <= 24) << file;
        EXPECT_EQ(file, std::to_string(k) + "_" + std::to_string(n) + ".txt");  // no leading zeros
        codes.insert(k);
    }
    EXPECT_EQ(codes.size(), 11u);
}

// Whether the text names the code as a word of its own ("EV" in "EV (E')", not the "EV" of "EVIV").
bool namesCode(const std::string& text, std::string_view code) {
    const auto isWordByte = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t at = text.find(code); at != std::string::npos; at = text.find(code, at + 1)) {
        const bool startsWord = at == 0 || !isWordByte(text[at - 1]);
        const bool endsWord = at + code.size() == text.size() || !isWordByte(text[at + code.size()]);
        if (startsWord && endsWord) return true;
    }
    return false;
}

// Every code has a worked example on every picture, in the one shape the example window shows: the answer in
// Hungarian quotation marks („ and ” in code page 1250), an empty line, and the explanation naming the code.
TEST(InstallationTree, EveryCodeHasAWorkedExampleOnEveryPicture) {
    const std::string open = "\x84", close = "\x94";
    for (const MarkCode& m : kMarkCodes) {
        for (int n = 1; n <= 24; ++n) {
            const std::string name = std::to_string(m.number) + "_" + std::to_string(n) + ".txt";
            const fs::path p = kTree / "peldatar" / name;
            ASSERT_TRUE(fs::is_regular_file(p)) << name;
            const std::string bytes = bytesOf(p);
            std::vector<std::string> lines;
            for (std::size_t from = 0, end; from < bytes.size(); from = end + 2) {
                end = bytes.find("\r\n", from);
                if (end == std::string::npos) end = bytes.size();
                lines.push_back(bytes.substr(from, end - from));
            }
            ASSERT_EQ(lines.size(), 3u) << name;
            const std::string& answer = lines[0];
            EXPECT_TRUE(answer.size() > open.size() + close.size() && answer.starts_with(open) &&
                        answer.ends_with(close) &&
                        answer.find_first_not_of(' ', open.size()) < answer.size() - 1)
                << name << ": " << answer;
            EXPECT_EQ(lines[1], "") << name;
            EXPECT_GE(lines[2].size(), 40u) << name;
            EXPECT_TRUE(namesCode(lines[2], m.code)) << name << " does not name " << m.code;
        }
    }
}

// The shipped texts name the situations and the superego variants with the usual terms:
// "felettes-én-blokkoló" and "én-blokkoló" helyzetek, "felettes-én-változat", never the one-word "felettesén"
// or "énblokkoló".
TEST(InstallationTree, TextsUseTheUsualTerms) {
    const std::string oneWord[] = {"elettes\xE9n", "\xE9nblokkol\xF3"};  // code page 1250
    for (const auto& e : fs::recursive_directory_iterator(kTree)) {
        if (!e.is_regular_file() || e.path().extension() != ".txt") continue;
        const std::string bytes = bytesOf(e.path());
        for (const std::string& term : oneWord) EXPECT_EQ(bytes.find(term), std::string::npos) << e.path();
    }
}

TEST(InstallationTree, KeyLayoutsAndPasswordStoreAreUsable) {
    const platform::Drive drive(FKT_SHIPPED_TREE);
    const platform::Lines keyLines = platform::readLines(drive, "c:\\kelmar\\fkt\\magyar.gcr");
    ASSERT_EQ(keyLines.size(), 25u);
    const GcrKeys keys = ParseGcrKeys(keyLines);
    int withoutKey = 0;
    for (int p = 0; p < 24; ++p) {
        EXPECT_TRUE(std::regex_match(keyLines[p + 1], std::regex(R"([A-Z]{2},([A-Z]{2})?;)")))
            << keyLines[p + 1];
        EXPECT_TRUE(IsMarkCode(keys[p].first)) << "picture " << p + 1;
        EXPECT_TRUE(keys[p].second.empty() || IsMarkCode(keys[p].second)) << "picture " << p + 1;
        withoutKey += KeyFormOf(keys[p]) == KeyForm::None;
    }
    EXPECT_LE(withoutKey, 1);

    for (const char* mode : {"felvetel", "jeloles"}) {
        const auto lines = ParseLayout(platform::readLines(drive, LayoutFile(mode)));
        EXPECT_EQ(lines.size(), kLayoutKeys.size()) << mode;
    }

    // The shipped store holds the default password only as a hash.
    const ProgramPassword password = ReadProgramPassword(drive);
    EXPECT_FALSE(password.IsPlain());
    EXPECT_TRUE(password.Matches("123456"));
    EXPECT_EQ(platform::readLines(drive, "c:\\kelmar\\fkt\\standard.dat")[19].find("123456"),
              std::string::npos);

    for (int n = 1; n <= 24; ++n)
        EXPECT_TRUE(platform::fileExists(drive, "c:\\kelmar\\fkt\\aktualis\\" + std::to_string(n) + ".val"));
    for (const char* folder : {"archivum", "doc", "excel", "html"})
        EXPECT_TRUE(fs::is_directory(kTree / folder)) << folder;
}

// The examples and the marking help agree: an EE or II example whose explanation says that nobody accuses
// the subject (a self-perceived accusation) stands beside a help text that allows such a rare case, and no
// help text of the two forbids it outright.
TEST(InstallationTree, SuperegoExamplesWithoutAnAccusationAreOnesTheHelpAllows) {
    struct Code {
        int number;
        const char* help;
    } codes[] = {{5, "help5.txt"}, {7, "help7.txt"}};
    const std::regex withoutAccusation(hu("nem vádolja|senki sem vádolja|vád nélküli"), std::regex::icase);
    for (const Code& c : codes) {
        const std::string help = bytesOf(kTree / "help" / c.help);
        int unaccused = 0;
        for (int n = 1; n <= 24; ++n) {
            const std::string name = std::to_string(c.number) + "_" + std::to_string(n) + ".txt";
            unaccused += std::regex_search(bytesOf(kTree / "peldatar" / name), withoutAccusation);
        }
        EXPECT_GT(unaccused, 0) << c.help;  // the examples do give it so
        EXPECT_EQ(help.find(hu("helyzetben EE nem adható")), std::string::npos) << c.help;
        EXPECT_NE(help.find(hu("ád nélküli helyzetben")), std::string::npos) << c.help;
        EXPECT_NE(help.find(hu("csak ritkán")), std::string::npos) << c.help;
    }
}

}  // namespace
}  // namespace fkt
