#pragma once
// The File menu's "Biztonsági mentés…" and "Visszaállítás…": the core's backup and restore (backup/) with the
// program's dialogs and a progress bar.
//
// After a restore the program starts itself again (Platform::restartProgram): the personal data, the marks,
// the answer being typed, the password and the lists it holds in memory belong to the tree that was moved
// aside, and none of them must be written over the restored one, as the next change, the journal or the exit
// question would.

namespace fkt {

class WindowSet;

void BackupCommand(WindowSet& ws);
void RestoreCommand(WindowSet& ws);

}  // namespace fkt
