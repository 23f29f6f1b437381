#pragma once
// The spreadsheet export: one line a subject, appended to a text file the program never reads back:
// the name, the 18 T-scores in export order and the GCR T-score, each followed by ";".

#include <string>
#include <string_view>

#include "marking/gcr.h"
#include "model/score_profile.h"
#include "platform/drive.h"

namespace fkt {

// "name;T_EV;T_NE;T_KE;T_IV;T_NI;T_KI;T_MV;T_NM;T_KM;T_EE;T_II;T_EE_II;T_EXP;T_INP;T_IMP;T_OD;T_ED;T_NP;GCR;"
// The GCR field is empty when the total has no T-score. The name is written unchanged.
std::string ExportLine(std::string_view name, const ScoreProfile& profile, const GcrFigures& gcr);

// Adds the line and its CR LF to the file at path, creating it when missing. Throws FileError.
void ExportForSpreadsheet(const platform::Drive& drive, std::string_view path, std::string_view name,
                          const ScoreProfile& profile, const GcrFigures& gcr);

}  // namespace fkt
