#include "marking/export.h"

#include <gtest/gtest.h>

#include "platform/file_error.h"
#include "results/marks_fixture.h"
#include "results/norms.h"
#include "results/profile.h"
#include "support/temp_drive.h"

namespace fkt {
namespace {

TEST(Export, OneLineOfTwentyFieldsAppendedPerSubject) {
    ScoreProfile nothing;
    EXPECT_EQ(ExportLine("Kiss \xC9va", nothing, GcrFigures{}),
              "Kiss \xC9va;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;");
    EXPECT_EQ(ExportLine("", nothing, GcrFigures{12, 65}).substr(0, 3), ";0;");
    EXPECT_EQ(ExportLine("a;b", nothing, GcrFigures{19, std::nullopt}),
              "a;b;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;;");  // no T-score: an empty field

    ScoreProfile p;
    CountProfile(test::WorkedExample(), p);
    AssignTScores(p, Sex::Male);
    // EV NE KE IV NI KI MV NM KM, EE II EE+II, E I M, O-D E-D N-P, GCR
    EXPECT_EQ(ExportLine("X", p, GcrFigures{12, 65}),
              "X;60;45;51;59;62;47;54;53;44;50;56;50;49;56;50;66;43;44;65;");

    test::TempDrive t;
    const std::string file = "c:\\kelmar\\fkt\\excel\\Noname.txt";
    ExportForSpreadsheet(t, file, "A", nothing, GcrFigures{});
    ExportForSpreadsheet(t, file, "B", nothing, GcrFigures{});
    EXPECT_EQ(t.get(file),
              "A;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;\r\nB;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;\r\n");
    EXPECT_THROW(ExportForSpreadsheet(t, "c:\\nincs\\x.txt", "A", nothing, GcrFigures{}),
                 platform::FileError);
}

}  // namespace
}  // namespace fkt
