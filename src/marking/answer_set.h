#pragma once
// The 24 AnswerFiles of the WorkFolder, replaced as one set. The new set is written into a staging folder
// beside the WorkFolder (c:\kelmar\fkt\aktualis.uj\) and swapped with it in one atomic exchange of the two
// folders, so that a crash at any moment leaves the WorkFolder holding the whole old set or the whole new
// one, never a mixture of two subjects. The old set ends in the staging folder and is then removed.

#include <optional>
#include <string>

#include "marking/exam_file.h"
#include "model/paths.h"
#include "platform/drive.h"
#include "platform/file_error.h"

namespace fkt {

// The staging folder, and the old set's folder while a file system without the exchange switches by two
// renames. Both belong to the switch alone and are removed when it ends.
inline const std::string AnswerStagingFolder = paths::InstallRoot + "aktualis.uj";
inline const std::string AnswerRetiredFolder = paths::InstallRoot + "aktualis.regi";

// Replaces AnswerFiles 1..24 with the given answers as one set. Every other file of the WorkFolder is kept.
// Throws FileError when the set could not be switched (the WorkFolder missing, the disk full, ...); the
// WorkFolder then stays as it was. Once the new set is in place, a failure to remove the old one is returned,
// not thrown: the switch has happened, and the removal is tried again by the next switch or start.
[[nodiscard]] std::optional<platform::FileError> ReplaceAnswers(const platform::Drive& drive,
                                                                const Answers& answers);

// Ends a switch that a crash cut short: the WorkFolder keeps the set it holds (or, between the two renames,
// receives the complete new one) and the staging and old folders are removed. Nothing to do after a clean
// run. Throws FileError.
void RecoverAnswers(const platform::Drive& drive);

}  // namespace fkt
