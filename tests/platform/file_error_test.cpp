/*
 * Checks the text that errno values turn into, both bare from SystemErrorText and with a path
 * after it from FileError::fromErrno. The bare text is the first part of the full message, so one
 * loop over many codes covers both forms. Two sentences are also compared word for word, and a
 * last code shows the fallback for a reason that has no translation.
 */
#include "platform/file_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/cp1250.h"

namespace fkt::platform {
namespace {

// What a failing disk, a USB stick, a network share or a damaged file system gives: every reason in
// Hungarian, never the system's English text.
TEST(FileError, EveryReasonASystemCallGivesIsHungarian) {
    const int met[] = {EIO,    ENOSYS, EOPNOTSUPP, EBUSY,     EEXIST,  ENOTEMPTY, ENAMETOOLONG, ELOOP,
                       EMFILE, ENOMEM, EFBIG,      EXDEV,     EAGAIN,  EINTR,     EINVAL,       EILSEQ,
                       ENOLCK, ESTALE, ENOTCONN,   ETIMEDOUT, EUCLEAN, EBADMSG,   ENODEV,       ENOMEDIUM,
                       EACCES, EPERM,  ENOENT,     ENOSPC,    EDQUOT,  ENOTDIR,   EROFS,        EISDIR};
    for (const int e : met) {
        const std::string text = FileError::fromErrno("c:\\kelmar\\fkt\\vv.txt", e).what();
        // The fallback sentence carries strerror's own text, so finding that text here would mean
        // the code has no Hungarian reason of its own.
        EXPECT_EQ(text.find(std::strerror(e)), std::string::npos) << text;
        EXPECT_TRUE(text.ends_with(": c:\\kelmar\\fkt\\vv.txt")) << text;
        EXPECT_EQ(SystemErrorText(e) + ": c:\\kelmar\\fkt\\vv.txt", text);
    }
    EXPECT_EQ(SystemErrorText(ENOSYS), hu("A meghajtó fájlrendszere nem ismeri ezt a műveletet"));
    EXPECT_EQ(SystemErrorText(EIO),
              hu("Az adathordozó olvasása vagy írása nem sikerült (be- és kiviteli hiba)"));
}

TEST(FileError, AReasonOutsideTheTableGivesTheSystemsTextOnlyAfterAHungarianSentence) {
    const std::string text = SystemErrorText(EHWPOISON);
    EXPECT_EQ(text, hu("Váratlan rendszerhiba (hibakód: ") + std::to_string(EHWPOISON) + ", " +
                        std::strerror(EHWPOISON) + ")");
}

}  // namespace
}  // namespace fkt::platform
