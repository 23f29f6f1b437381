#pragma once
// Answer sets whose every file names its subject and picture ("<subject> N"), so that a mixture of two
// subjects shows.

#include <string>

#include "model/marking_grid.h"
#include "model/paths.h"
#include "support/temp_drive.h"

namespace fkt::test {

// The subject all 24 answer files of the WorkFolder belong to; "" when they are not one subject's (or one is
// missing).
inline std::string SubjectOfWorkFolder(const TempDrive& t) {
    std::string subject;
    for (int n = 1; n <= kPictureCount; ++n) {
        if (!t.has(paths::AnswerFile(n))) return "";
        const std::string bytes = t.get(paths::AnswerFile(n));
        const std::string tail = " " + std::to_string(n) + "\r\n";
        if (!bytes.ends_with(tail)) return "";
        const std::string s = bytes.substr(0, bytes.size() - tail.size());
        if (n > 1 && s != subject) return "";
        subject = s;
    }
    return subject;
}

}  // namespace fkt::test
