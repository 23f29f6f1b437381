#pragma once
// The current examination as a whole: started afresh, saved, opened, and read from a path given at start;
// the modified flag and the crash journal that follow its changes.

#include <string_view>

#include "shell/journal.h"

namespace fkt {

class WindowSet;

// "Új vizsgálat": after AskToSaveChanges, empties the personal data (but the code and the schooling), the
// marks and the 24 answer files (as one set), proposes "noname.fkt", and opens the personal-data form
// modally.
void NewExamination(WindowSet& ws);

// "Mentés": the save dialog, which asks before it replaces an existing file (on "Nem" it opens again); on
// confirmation the chosen path becomes CurrentExamFile and the examination file is written there (with any
// answer still being typed), and the examination counts as unmodified. True when the file was written.
bool SaveExamination(WindowSet& ws);

// "Megnyitás": after AskToSaveChanges, the open dialog; on confirmation the chosen path becomes
// CurrentExamFile and is read. The GCR is recomputed whether the dialog was confirmed or cancelled, unless
// the reading failed.
void OpenExamination(WindowSet& ws);

// Reads an examination file into the personal data, the marks and the answer files (as one set), brings the
// answer window in step with the answers read, and opens the personal-data form modally. A file that cannot
// be read or is incomplete changes nothing.
void ReadExaminationFile(WindowSet& ws, std::string_view path);

// When the examination holds unsaved work: asks whether to save it (Igen / Nem / Mégse). True when the
// command that would replace it may go on: saved, or "Nem". "Mégse" and a cancelled save give false.
bool AskToSaveChanges(WindowSet& ws);

// Every change of the marks, the personal data or the answer being typed calls this: it sets the modified
// flag and writes the journal. A failure to write is reported once, never thrown.
void ExaminationChanged(WindowSet& ws);

// The state of the examination as the journal keeps it.
JournalRecord CurrentRecord(const WindowSet& ws);

// Once the password is typed: a journal left by a run that did not end cleanly is offered back (Igen
// restores it and sets the modified flag, Nem discards it); from then on changes are journalled.
void OfferRecovery(WindowSet& ws);

}  // namespace fkt
