/*
 * Checks the archive table's filtering, sorting and cell texts on small hand-made entries. Entry
 * builds a record as if its file had been read, and the shared kEntries feed the search, date
 * range and column order tests. The filter tests go through Matching, which yields codes in input
 * order; the order tests sort copies or lists of their own with Before. The last test sets a
 * refused file's entry beside a readable one.
 */
#include "archive/archive_table.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/cp1250.h"

namespace fkt::archive {
namespace {

// Converts the name, date and examiner with hu but takes the file name as given, so a caller with
// an accented file name converts it first.
ArchiveEntry Entry(const char* file, const char* name, const char* examDate,
                   const char* examiner = "dr. Nagy") {
    ArchiveEntry e;
    e.file = file;
    e.personal.code = CodeFromFileName(file);
    e.personal.name = hu(name);
    e.personal.examDate = hu(examDate);
    e.personal.examiner = hu(examiner);
    // Runs last because the search fields come from the values set above; an entry changed
    // afterwards would need it again.
    DeriveSearchFields(e);
    return e;
}

std::vector<std::string> Matching(const std::vector<ArchiveEntry>& entries, const ArchiveFilter& filter) {
    const ArchiveSearch search(filter);
    std::vector<std::string> out;
    for (const ArchiveEntry& e : entries)
        if (search.Matches(e)) out.push_back(e.personal.code);
    return out;
}

// The expected lists of the filter tests follow this order. The third date is text that names no
// day and the last is empty, so a date bound drops both.
const std::vector<ArchiveEntry> kEntries = {
    Entry("kov1.fkt", "Kovács Éva", "2024.03.05."),
    Entry("kov2.fkt", "Kovácsné Tóth Ágnes", "2024. március 20."),
    Entry("szabo.fkt", "Szabó Ödön", "tavaly tavasszal"),
    Entry("evi.fkt", "Nagy Evelin", "2024.04.01.", "Kovács Béla"),
    Entry("x.fkt", "Kis Ede", ""),
};

TEST(ArchiveTable, TheSearchTakesEachWordInCodeNameOrExaminerWithoutCaseOrAccents) {
    struct Case {
        const char* typed;
        std::vector<std::string> codes;
    } cases[] = {
        {"", {"KOV1", "KOV2", "SZABO", "EVI", "X"}},
        {"kovacs", {"KOV1", "KOV2", "EVI"}},  // EVI by the examiner
        {"KOVÁCS éva", {"KOV1"}},
        {"  eva   kov ", {"KOV1"}},
        {"ev", {"KOV1", "EVI"}},  // Éva, Evelin and the code EVI
        {"odon", {"SZABO"}},
        {"kov2", {"KOV2"}},
        {"eva dr", {"KOV1"}},
        {"eva nagy", {"KOV1"}},  // each word in a field of its own
        {"evadr", {}},           // never across two fields
        {"zzz", {}},
    };
    // The two empty values leave the date range open at both ends, so only the typed words decide.
    // "kovacs" also finds KOV2 through "Kovácsné": part of a word is enough.
    for (const Case& c : cases) EXPECT_EQ(Matching(kEntries, {hu(c.typed), {}, {}}), c.codes) << c.typed;
}

TEST(ArchiveTable, TheDateRangeKeepsTheDaysWithinItAndDatesThatNameNoDayOnlyWithoutIt) {
    // Both ends belong to the range: KOV1 falls on its first day, while EVI, on April 1, is one
    // day past its end.
    EXPECT_EQ(Matching(kEntries, {"", CalendarDate{2024, 3, 5}, CalendarDate{2024, 3, 31}}),
              (std::vector<std::string>{"KOV1", "KOV2"}));
    // With one end open, SZABO and X still drop out, since neither has a day to compare.
    EXPECT_EQ(Matching(kEntries, {"", CalendarDate{2024, 3, 6}, std::nullopt}),
              (std::vector<std::string>{"KOV2", "EVI"}));
    EXPECT_EQ(Matching(kEntries, {"", std::nullopt, CalendarDate{2024, 3, 5}}),
              std::vector<std::string>{"KOV1"});
    // Words and dates must both hold: "kovacs" alone finds KOV1, KOV2 and EVI, and the single day
    // leaves EVI.
    EXPECT_EQ(Matching(kEntries, {"kovacs", CalendarDate{2024, 4, 1}, CalendarDate{2024, 4, 1}}),
              std::vector<std::string>{"EVI"});
}

TEST(ArchiveTable, EachColumnHasItsOrder) {
    auto order = [](ArchiveColumn column) {
        // A fresh copy for each column, so no order carries over from the sort before.
        std::vector<ArchiveEntry> sorted = kEntries;
        std::sort(sorted.begin(), sorted.end(),
                  [column](const ArchiveEntry& a, const ArchiveEntry& b) { return Before(a, b, column); });
        std::vector<std::string> codes;
        codes.reserve(sorted.size());
        for (const ArchiveEntry& e : sorted) codes.push_back(e.personal.code);
        return codes;
    };
    EXPECT_EQ(order(ArchiveColumn::ExamDate),
              (std::vector<std::string>{"KOV1", "KOV2", "EVI", "SZABO", "X"}));
    EXPECT_EQ(order(ArchiveColumn::Name), (std::vector<std::string>{"X", "KOV1", "KOV2", "EVI", "SZABO"}));
    // Four entries share "dr. Nagy" and stand in code order. std::sort keeps no input order among
    // equals, so Before itself has to settle ties.
    EXPECT_EQ(order(ArchiveColumn::Examiner),
              (std::vector<std::string>{"KOV1", "KOV2", "SZABO", "X", "EVI"}));
    EXPECT_EQ(order(ArchiveColumn::Code), (std::vector<std::string>{"EVI", "KOV1", "KOV2", "SZABO", "X"}));
}

// Rows that a column cannot tell apart follow the code column's order, accents aside (Á beside A, not after
// Z); and a code shows in upper case throughout, whatever case the file name has.
TEST(ArchiveTable, TiesFollowTheCodesAccentAwareOrderAndCodesShowInUpperCase) {
    std::vector<ArchiveEntry> sameDay;
    for (const char* file : {"zoli.fkt", "Ödön.fkt", "ábel.fkt", "anna.fkt"})
        sameDay.push_back(Entry(hu(file).c_str(), "Alany", "2024.03.05."));
    for (ArchiveColumn column : {ArchiveColumn::ExamDate, ArchiveColumn::Sex, ArchiveColumn::Examiner}) {
        std::sort(sameDay.begin(), sameDay.end(),
                  [column](const ArchiveEntry& a, const ArchiveEntry& b) { return Before(a, b, column); });
        std::vector<std::string> shown;
        shown.reserve(sameDay.size());
        for (const ArchiveEntry& e : sameDay) shown.push_back(CellText(e, ArchiveColumn::Code));
        // The column number in the message tells which pass of the loop failed.
        EXPECT_EQ(shown, (std::vector<std::string>{hu("ÁBEL"), "ANNA", hu("ÖDÖN"), "ZOLI"})) << int(column);
    }
    EXPECT_EQ(CellText(Entry(hu("kovács01.fkt").c_str(), "", ""), ArchiveColumn::Code), hu("KOVÁCS01"));
}

TEST(ArchiveTable, ARefusedFileShowsItsCodeTimeAndTheReadersMessage) {
    // The time counts nanoseconds from 1970: 1,700,000,000 seconds is the evening of 14 November
    // 2023 in UTC.
    const ArchiveEntry broken =
        DamagedEntry("ROSSZ.fkt", {10, 1'700'000'000'000'000'000}, hu("A(z) 7. sor: baj"));
    const ArchiveEntry read = Entry("jo.fkt", "Kiss Anna", "2024.03.05.");
    EXPECT_EQ(CellText(broken, ArchiveColumn::Code), "ROSSZ");
    EXPECT_EQ(CellText(broken, ArchiveColumn::Name), hu("sérült fájl – A(z) 7. sor: baj"));
    EXPECT_EQ(CellText(broken, ArchiveColumn::Marked), "");
    // Only year and month are compared, as the day shown could depend on the time zone.
    EXPECT_EQ(CellText(broken, ArchiveColumn::SavedAt).substr(0, 8), "2023.11.");
    EXPECT_EQ(CellText(read, ArchiveColumn::Sex), hu("férfi"));
    EXPECT_EQ(CellText(read, ArchiveColumn::GcrT), "0");
    // The refused file stands after the files with figures.
    EXPECT_TRUE(Before(read, broken, ArchiveColumn::Marked));
    EXPECT_TRUE(Before(read, broken, ArchiveColumn::Name));
}

}  // namespace
}  // namespace fkt::archive
