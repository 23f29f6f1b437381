#pragma once
// The current examination as a whole: started afresh, saved, opened, and read from a path given at start.

#include <string_view>

namespace fkt {

class WindowSet;

// "Új vizsgálat": empties the personal data (but the code and the schooling), the marks and the 24 answer
// files, proposes "noname.fkt", and opens the personal-data form modally.
void NewExamination(WindowSet& ws);

// "Mentés": the save dialog; on confirmation the chosen path becomes CurrentExamFile and the examination file
// is written there (with any answer still being typed).
void SaveExamination(WindowSet& ws);

// "Megnyitás": the open dialog; on confirmation the chosen path becomes CurrentExamFile and is read. The GCR
// is recomputed whether the dialog was confirmed or cancelled, unless the reading failed.
void OpenExamination(WindowSet& ws);

// Reads an examination file into the personal data, the marks and the answer files, brings the answer window
// in step with the answers read, and opens the personal-data form modally. A file that cannot be read or is
// incomplete changes nothing.
void ReadExaminationFile(WindowSet& ws, std::string_view path);

}  // namespace fkt
