/*
 * Checks that FormatManifest and ParseManifest are exact inverses and that the parser is strict.
 * One test compares a manifest with its parsed text, one compares the text delivered in pieces
 * with the whole text and the size computed for it, and the last feeds the parser texts that each
 * break a rule. Since a text the writer would not produce is refused, a change to the format has
 * to be made on both sides.
 */
#include "backup/manifest.h"

#include <gtest/gtest.h>

namespace fkt::backup {
namespace {

// 64 hex digits spell the 32 bytes of a SHA-256; the refusal cases drop one digit or use upper
// case to break this field alone.
const std::string kDigest(64, 'a');

TEST(Manifest, ReadsBackWhatItWritesNamesWithSpacesPercentAndControlsIncluded) {
    Manifest m;
    m.program = "FKT 1.0";
    m.entries.push_back({true, 0700, 0, {}, "fkt"});
    m.entries.push_back({true, 0750, 0, {}, "fkt/sz\xC3\xB3k\xC3\xB6z \xC3\xA9s %"});
    ManifestEntry file{false, 0640, 12345, {}, "fkt/sz\xC3\xB3k\xC3\xB6z \xC3\xA9s %/a\tb\x7F.txt"};
    // The first and last bytes are set to catch a shifted or reversed digest, and 0x01 needs its
    // leading zero to keep the text at 64 digits.
    file.sha256[0] = 0xAB;
    file.sha256[31] = 0x01;
    m.entries.push_back(file);
    const std::string text = FormatManifest(m);
    // The UTF-8 bytes of the accented letters stay as they are; just the space and the percent
    // sign are escaped.
    EXPECT_NE(text.find("M 0750 fkt/sz\xC3\xB3k\xC3\xB6z%20\xC3\xA9s%20%25\n"), std::string::npos) << text;
    EXPECT_NE(text.find("F 0640 12345 ab"), std::string::npos);
    EXPECT_NE(text.find("%09b%7F.txt\nVEGE 3\n"), std::string::npos);
    EXPECT_EQ(ParseManifest(text), m);
}

TEST(Manifest, ItsSizeIsKnownBeforeItsTextWhichComesInPiecesThatMakeTheWholeText) {
    Manifest small;
    small.program = "FKT 1.0";
    small.entries.push_back({true, 0700, 0, {}, "fkt"});
    small.entries.push_back({false, 0600, 0, {}, "fkt/%\x01 x"});
    Manifest large = small;  // several pieces
    // Sizes run from 1 to 2^52, so their decimal length varies from 1 to 16 digits, which the size
    // computed beforehand must follow.
    for (int i = 0; i < 3000; ++i)
        large.entries.push_back(
            {false, 0400, std::uint64_t(1) << (i % 53), {}, "fkt/f " + std::to_string(i)});
    for (const Manifest* each : {&small, &large}) {
        const Manifest& m = *each;
        std::string pieces;
        int count = 0;
        FormatManifest(m, [&](std::string_view piece) {
            pieces += piece;
            ++count;
        });
        EXPECT_EQ(pieces, FormatManifest(m));
        EXPECT_EQ(FormatManifestSize(m), pieces.size());
        EXPECT_EQ(count > 1, each == &large) << count;
        EXPECT_EQ(ParseManifest(pieces), m);
    }
}

TEST(Manifest, RefusesWhatItWouldNotWriteAndNamesTheLine) {
    const std::string head = "FKT-MENTES 1\nFKT 1.0\nM 0700 fkt\n";
    struct Case {
        std::string text;
        // Counted from 1; when the text ends too early it is the line that was expected next, so
        // the three lines of head alone give 4.
        int line;
    } cases[] = {
        {"", 1},
        {"FKT-MENTES 1\n", 2},
        {head, 4},                                             // no VEGE
        {head + "VEGE 2\n", 4},                                // wrong count
        {head + "VEGE 1\nM 0700 fkt/x\n", 5},                  // after the end
        {head + "VEGE 1", 4},                                  // last line without its end
        {"FKT-MENTES 1\nFKT 1.0\nM 0700 fkt/a\nVEGE 1\n", 3},  // the tree is not first
        {"FKT-MENTES 1\nFKT 1.0\nF 0600 0 " + kDigest + " fkt\nVEGE 1\n", 3},
        {head + "M 0700 fkt/a/b\nVEGE 2\n", 4},              // its folder is not listed before it
        {head + "M 0700 fkt/a\nM 0700 fkt/a\nVEGE 3\n", 5},  // twice
        {head + "M 0700 fkt/../x\nVEGE 2\n", 4},
        {head + "M 0700 fkt/./x\nVEGE 2\n", 4},
        {head + "M 0700 fkt//x\nVEGE 2\n", 4},
        {head + "M 0700 /etc\nVEGE 2\n", 4},
        {head + "M 0700 masik/x\nVEGE 2\n", 4},
        {head + "M 0700 fkt/a b\nVEGE 2\n", 4},   // a space must be escaped
        {head + "M 0700 fkt/a%41\nVEGE 2\n", 4},  // only what must be escaped is
        {head + "M 0700 fkt/a%2f\nVEGE 2\n", 4},  // upper-case hex only
        {head + "M 0700 fkt/a%2\nVEGE 2\n", 4},
        {head + "M 0700 fkt/a%00\nVEGE 2\n", 4},  // a NUL in a name
        {head + "M 1700 fkt/a\nVEGE 2\n", 4},
        {head + "M 0800 fkt/a\nVEGE 2\n", 4},
        {head + "F 0600 01 " + kDigest + " fkt/a\nVEGE 2\n", 4},  // a leading zero
        {head + "F 0600 -1 " + kDigest + " fkt/a\nVEGE 2\n", 4},
        {head + "F 0600 1 " + kDigest.substr(1) + " fkt/a\nVEGE 2\n", 4},
        {head + "F 0600 1 " + std::string(64, 'A') + " fkt/a\nVEGE 2\n", 4},
        {head + "X 0600 fkt/a\nVEGE 2\n", 4},
        {head + "M 0700 fkt/" + std::string(256, 'n') + "\nVEGE 2\n", 4},
    };
    for (const Case& c : cases) {
        // A new fault for each case, so a line number left by the previous one cannot satisfy the
        // check.
        ManifestFault fault;
        EXPECT_FALSE(ParseManifest(c.text, &fault)) << c.text;
        EXPECT_EQ(fault.line, c.line) << c.text;
        EXPECT_FALSE(fault.newer);
    }
    ManifestFault fault;
    // A higher format number is refused too, but flagged as newer, unlike the damaged texts above.
    EXPECT_FALSE(ParseManifest("FKT-MENTES 2\nFKT 2.0\n", &fault));
    EXPECT_TRUE(fault.newer);
}

}  // namespace
}  // namespace fkt::backup
