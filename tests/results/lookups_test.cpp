/*
 * Checks the short information shown for a figure: its text file, name, score, band word and
 * qualifier. LookUp finds the figure by its button, puts the score where that figure reads it and
 * runs the lookup. Further tests hold the table of chart markers against the table of figures, and
 * the file names against the shipped help folder.
 */
#include "results/lookups.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/cp1250.h"
#include "results/results_sheet.h"

namespace fkt {
namespace {

struct Case {
    const char* button;
    int t;  // -1: the GCR total has no T-score
    const char* file;
    const char* mertek;
    const char* kieg;  // UTF-8
};

// A figure with a tScore member takes its score from the profile; one without takes it from the
// GCR figures, where -1 stands for no score. Only button and t are read here, so callers may leave
// the expected fields empty.
ShortInfo LookUp(const Case& c) {
    const Figure& f = FigureByButton(c.button);
    ScoreProfile profile;
    GcrFigures gcr;
    if (f.tScore)
        profile.*f.tScore = std::uint8_t(c.t);
    else
        gcr.GcrTScore = c.t < 0 ? std::nullopt : std::optional<std::uint8_t>(c.t);
    return LookUpFigure(f, profile, gcr);
}

// Figures with three texts choose the file by band and show two asterisks as qualifier. Figures
// with a single text keep the file and get a qualifier instead: ev_gomb gives egy_EV.txt at 35, 50
// and 65, with three different qualifiers.
TEST(Lookups, TextBandAndQualifierByTScore) {
    const Case cases[] = {
        {"od_gomb", 39, "ODminusz.txt", "alacsony", "**"},
        {"od_gomb", 40, "ODnorm.txt", "norm.", "**"},
        {"od_gomb", 60, "ODnorm.txt", "norm.", "**"},
        {"od_gomb", 61, "ODplusz.txt", "emelkedett", "**"},
        {"od_gomb", 71, "ODplusz.txt", "magas", "**"},
        {"e_gomb", 30, "EXPminu.txt", "alacsony", "**"},
        {"np_gomb", 100, "NPplusz.txt", "magas", "**"},
        {"ev_gomb", 65, "egy_EV.txt", "emelkedett", "fokozott"},
        {"ev_gomb", 50, "egy_EV.txt", "norm.", "átlagos"},
        {"ev_gomb", 35, "egy_EV.txt", "alacsony", "alacsony"},
        {"km_gomb", 75, "egy_KM.txt", "magas", "fokozott"},
        {"ee_gomb", 65, "ee.txt", "emelkedett", "fokozott"},
        {"ee_ii_gomb", 39, "ee_ii.txt", "alacsony", "alacsony"},
        {"GCR_gomb", 39, "GCRminus.txt", "alacsony", "**"},
        {"GCR_gomb", 50, "GCRnorm.txt", "norm.", "**"},
        {"GCR_gomb", 70, "GCRplusz.txt", "emelkedett", "**"},
        // Above every band: the men's table reaches 128 for a total of 18.
        {"GCR_gomb", 128, "GCRplusz.txt", "", "**"},
    };
    for (const Case& c : cases) {
        const ShortInfo info = LookUp(c);
        EXPECT_EQ(info.HelpFile, std::string("c:\\kelmar\\fkt\\help\\") + c.file) << c.button << " " << c.t;
        EXPECT_EQ(info.Tertek, std::to_string(c.t)) << c.button;
        EXPECT_EQ(info.mertek, c.mertek) << c.button << " " << c.t;
        EXPECT_EQ(info.kieg, hu(c.kieg)) << c.button << " " << c.t;
    }
}

// With no score the value is shown as two dashes and the band word is empty, yet a text is still
// chosen.
TEST(Lookups, GcrTotalWithoutTScoreTakesThePlusText) {
    const ShortInfo info = LookUp({"GCR_gomb", -1, "", "", ""});
    EXPECT_EQ(info, (ShortInfo{"c:\\kelmar\\fkt\\help\\GCRplusz.txt", "GCR", "--", "", "**"}));
}

TEST(Lookups, NamesAsTheSheetWritesThem) {
    const std::pair<const char*, const char*> names[] = {
        {"e_gomb", "E-összes"},  {"i_gomb", "I-összes"}, {"m_gomb", "M-összes"}, {"od_gomb", "O-D"},
        {"ee_ii_gomb", "EE+II"}, {"ki_gomb", "KI"},      {"GCR_gomb", "GCR"},
    };
    for (const auto& [button, name] : names)
        EXPECT_EQ(LookUp({button, 50, "", "", ""}).mutato, hu(name)) << button;
}

// The chart's markers and the figures' markers are two tables; a marker must explain the figure it shows.
TEST(Lookups, EveryChartMarkerExplainsTheFigureItShows) {
    for (const ChartMarker& m : kChartMarkers) {
        const Figure& f = FigureByMarker(m.name);
        // Both are pointers to members, so equality means that marker and figure read the same
        // field of the profile.
        EXPECT_EQ(f.tScore, m.tScore) << m.name;
    }
    // Comparing addresses shows that both lookups return the same table entry and not a copy. An
    // unknown name throws instead of falling back to some figure.
    EXPECT_EQ(&FigureByMarker("I4"), &FigureByButton("i_gomb"));
    EXPECT_THROW(FigureByMarker(""), std::out_of_range);
    EXPECT_THROW(FigureByButton("xx_gomb"), std::out_of_range);
}

TEST(Lookups, EveryTextIsShipped) {
    const std::filesystem::path help = std::filesystem::path(FKT_SHIPPED_TREE) / "kelmar/fkt/help";
    for (const Figure& f : kFigures)
        for (std::string_view file : f.files) {
            // An empty name is an unused slot. Joined to the path it would name the folder itself,
            // which exists, and the check would prove nothing.
            if (file.empty()) continue;
            EXPECT_TRUE(std::filesystem::exists(help / file)) << file;
        }
}

}  // namespace
}  // namespace fkt
