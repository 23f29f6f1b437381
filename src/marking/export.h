#pragma once
// The spreadsheet export: one line a subject, appended to a text file the program never reads back:
// the name, the 18 T-scores in export order and the GCR T-score, each followed by ";".

#include <string>
#include <string_view>

#include "marking/gcr.h"
#include "model/marking_grid.h"
#include "model/score_profile.h"
#include "platform/drive.h"

namespace fkt {

// Every control character of a code page 1250 text replaced by "?": the bytes below 0x20, 0x7F, and the five
// bytes the code page leaves unassigned (0x81, 0x83, 0x88, 0x90, 0x98), which stand for C1 controls. A name
// read from a file can hold them; written out, they could act on a terminal or split a line.
std::string WithoutControlCharacters(std::string_view text);

// The name as the export line writes it, always one field: without control characters, each '"' written as
// "'" and each ";" as ",", and with an apostrophe before a name that then begins with "=", "+", "-" or "@",
// so that a spreadsheet shows it as text instead of taking it for a formula. Any other name is written
// unchanged.
std::string ExportName(std::string_view name);
void AppendExportName(std::string& out, std::string_view name);

// "name;T_EV;T_NE;T_KE;T_IV;T_NI;T_KI;T_MV;T_NM;T_KM;T_EE;T_II;T_EE_II;T_EXP;T_INP;T_IMP;T_OD;T_ED;T_NP;GCR;"
// The GCR field is empty when the total has no T-score. The name is ExportName's.
std::string ExportLine(std::string_view name, const ScoreProfile& profile, const GcrFigures& gcr);
// The same line appended to out.
void AppendExportLine(std::string& out, std::string_view name, const ScoreProfile& profile,
                      const GcrFigures& gcr);

// The profile the line carries for an examination with these marks: without a single counted mark there are
// no results, and the 18 T-scores are written as 0 (the GCR T-score of the total 0 is written all the same).
ScoreProfile ExportedProfile(const MarkingGrid& marks, const ScoreProfile& computed);
// The same for an examination with this many marked pictures (MarkedCount).
ScoreProfile ExportedProfile(int markedPictures, const ScoreProfile& computed);

// Adds the line and its CR LF to the file at path, creating it when missing. Throws FileError.
void ExportForSpreadsheet(const platform::Drive& drive, std::string_view path, std::string_view name,
                          const ScoreProfile& profile, const GcrFigures& gcr);

}  // namespace fkt
