#pragma once
// The subject's code names the examination file (archivum\CODE.fkt) and the HTML protocol (html\CODE.html),
// so it must stay one file-name component inside its folder on every system the files may reach.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fkt {

// The characters that Windows forbids in a file name, as the user is told about them.
inline constexpr std::string_view kForbiddenInCode = "\\ / : * ? \" < > |";

// A character that can never be part of a code: \ / : * ? " < > | and the control characters.
bool IsForbiddenInCode(unsigned char c);

// The upper case of a code page 1250 letter, accented ones included; other bytes unchanged.
unsigned char Cp1250Upper(unsigned char c);

// What the code field holds for a text: the forbidden characters left out, and no point or space at the
// start (so no code can be ".", ".." or name its folder). Letters keep their case: the field upper-cases
// only what is typed into it.
std::string CleanCode(std::string_view text);

// The letters upper-cased, accented ones included, as the code field takes a typed text.
std::string TypedCode(std::string_view text);

// The code under which an archive file is known to the overwrite warning: its name before the first point,
// with a..z upper-cased and every other character, accented letters included, left as it is.
std::string ArchiveCode(std::string_view fileName);

// The letters a..z upper-cased, every other character, accented letters included, left as it is.
std::string UpperAtoZ(std::string_view text);

// A text as a single-line field holds it: a line break or a tab becomes a space (CR LF one space), other
// control characters are left out. What the program puts into a field is made so first.
std::string SingleLineText(std::string_view text);

// The first of the archive codes that equals the code exactly.
std::optional<std::size_t> FindArchivedCode(const std::vector<std::string>& archiveCodes,
                                            std::string_view code);

}  // namespace fkt
