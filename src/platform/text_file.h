#pragma once
// Whole-file text operations on logical paths. Files are code page 1250 bytes, passed through unchanged.
// Reading accepts CR, LF or CR LF; writing ends every line with CR LF. Every failure throws FileError.

#include <string>
#include <string_view>
#include <vector>

#include "platform/drive.h"

namespace fkt::platform {

using Lines = std::vector<std::string>;

// "a\r\nb" and "a\nb\n" both give {"a", "b"}; an empty text gives no line; "\r\n" gives one empty line.
Lines splitLines(std::string_view text);
// Every line followed by CR LF.
std::string joinLines(const Lines& lines);

bool fileExists(const Drive& drive, std::string_view logical);
std::string readFile(const Drive& drive, std::string_view logical);
Lines readLines(const Drive& drive, std::string_view logical);

// Atomic: the bytes go to a temporary file in the same folder, which is flushed to disk and renamed over the
// target, so a failed write leaves the previous file as it was. A new file is readable by the user only.
void writeFile(const Drive& drive, std::string_view logical, std::string_view bytes);
void writeLines(const Drive& drive, std::string_view logical, const Lines& lines);

// Adds one line and its CR LF at the end of the file in a single write, creating the file when missing.
void appendLine(const Drive& drive, std::string_view logical, std::string_view line);

void removeFile(const Drive& drive, std::string_view logical);

// The names (not paths) of the files in a folder whose extension is ext (without the point), compared
// without regard to case; sorted by name.
std::vector<std::string> listFiles(const Drive& drive, std::string_view folder, std::string_view ext);

}  // namespace fkt::platform
