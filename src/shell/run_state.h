#pragma once
// The run-wide values that the windows share besides the examination. The window set owns one; windows read
// and write it.

#include <string>
#include <vector>

namespace fkt {

struct RunState {
    // The start command in force: the arguments after the program's name, or those a later start on the
    // same drive handed over since.
    std::vector<std::string> commandLine;

    int CurrentPicture = 1;
    std::string CurrentAnswerFile;
    std::string LayoutMode;  // "", "felvetel" or "jeloles"
    std::string HelpFile;
};

}  // namespace fkt
