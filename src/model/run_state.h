#pragma once
// The run-wide values that the windows share. The window set owns one; windows read and write it.

#include <string>
#include <vector>

#include "marking/gcr.h"
#include "model/marking_grid.h"
#include "model/personal_data.h"
#include "model/score_profile.h"
#include "shell/journal.h"

namespace fkt {

struct RunState {
    std::vector<std::string> commandLine;  // the arguments after the program's name

    PersonalData personal;  // the code mirrors the code field; the sex is the flag fixed by "rendben"
    MarkingGrid marks;
    GcrKeys gcrKeys;
    GcrFigures gcr;
    ScoreProfile profile;

    int CurrentPicture = 1;
    std::string CurrentAnswerFile;
    std::string CurrentExamFile;
    std::string LayoutMode;  // "", "felvetel" or "jeloles"
    std::string HelpFile;

    ExaminationJournal journal;       // the modified flag and the crash journal
    bool loadingExamination = false;  // a command is filling the windows: their changes are not the user's
};

}  // namespace fkt
