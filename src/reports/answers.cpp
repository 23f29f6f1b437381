/*
 * Fills slot p - 1 with the lines of picture p; a FileError from one read abandons the whole set.
 */
#include "reports/answers.h"

#include "model/paths.h"
#include "platform/text_file.h"

namespace fkt {

Answers ReadAnswers(const platform::Drive& drive) {
    Answers answers;
    for (int p = 1; p <= kPictureCount; ++p)
        answers[p - 1] = platform::readLines(drive, paths::AnswerFile(p));
    return answers;
}

}  // namespace fkt
