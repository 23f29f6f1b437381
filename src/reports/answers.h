#pragma once
// The answers as the protocols read them: the 24 AnswerFiles of the WorkFolder.

#include "marking/exam_file.h"
#include "platform/drive.h"

namespace fkt {

// Throws FileError at the first AnswerFile that is missing or unreadable.
Answers ReadAnswers(const platform::Drive& drive);

}  // namespace fkt
