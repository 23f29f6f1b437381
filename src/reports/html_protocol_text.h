#pragma once
// The lines of the HTML protocol: the subject, the 24 pictures with their answers and linked marks, the three
// result tables and the 18 figures with their interpretation texts. The name, the answers and the cell texts
// come from outside (an examination file may be anyone's), so they are escaped; the shipped interpretation
// texts go in as they are.

#include <string>
#include <string_view>

#include "marking/exam_file.h"
#include "model/marking_grid.h"
#include "model/personal_data.h"
#include "model/score_profile.h"
#include "platform/drive.h"
#include "platform/text_file.h"
#include "results/results_sheet.h"

namespace fkt {

// c:\kelmar\fkt\html\ + code + ".html"; an empty code gives ".html". Throws FileError for a code that is
// not a single file-name component (a separator, a drive colon or "..").
std::string HtmlProtocolFile(std::string_view code);

// &, <, > and " as character references.
std::string HtmlEscaped(std::string_view text);

// The link of a mark of the picture to its example text: "../peldatar/n_N.txt", where n is the code's
// number when the whole cell is one of the eleven codes and nothing otherwise.
std::string MarkLink(std::string_view cell, int picture);

// The stem of the interpretation file of a figure ("OD" … "EE_II", "EV" … "KM") chosen by its band.
std::string InterpretationStem(std::string_view figure, const ScoreProfile& profile);
// The whole interpretation file of the figure, each line ended by CR LF. Throws FileError.
std::string InterpretationText(const platform::Drive& drive, std::string_view figure,
                               const ScoreProfile& profile);

// Reads the interpretation texts from the drive; throws FileError before anything is returned.
platform::Lines HtmlProtocolLines(const platform::Drive& drive, const PersonalData& personal,
                                  const MarkingGrid& marks, const Answers& answers, const ResultsSheet& sheet,
                                  const ScoreProfile& profile);

}  // namespace fkt
