#pragma once
// The program password: 6 to 9 digits, kept in line 20 of standard.dat from column 21. A store may hold it in
// the plain form of older installations (a digit n, then the n digits); the program writes only an Argon2id
// record, whose first character is "$", so the two forms cannot be confused.

#include <optional>
#include <string>
#include <string_view>

#include "platform/drive.h"
#include "platform/text_file.h"

namespace fkt {

inline constexpr int kPasswordLine = 20;    // 1-based line of the record
inline constexpr int kPasswordColumn = 21;  // 1-based column where the record starts

class ProgramPassword {
public:
    // The record of a line 20; empty when it holds none the program can use (too short, neither form, a
    // hashed record that libsodium cannot verify, or one whose cost would make every keystroke of the lock
    // slow: more than twice the memory or four times the work of a record the program writes).
    static std::optional<ProgramPassword> FromLine(std::string_view line20);

    // Whether text is the password. Costs one hash only when CouldBe(text) holds.
    bool Matches(std::string_view text) const;
    // Whether text has the shape of the password: its own length for a plain record, 6 to 9 digits otherwise.
    bool CouldBe(std::string_view text) const;

    bool IsPlain() const { return plain_; }

    // A new record for a valid password (Argon2id, at least 19 MiB and 2 passes, random salt).
    static ProgramPassword Hash(std::string_view password);
    const std::string& Record() const { return record_; }

private:
    ProgramPassword(std::string record, bool plain) : record_(std::move(record)), plain_(plain) {}
    std::string record_;  // the plain digits, or the Argon2id string
    bool plain_;
};

// 6 to 9 characters, each a digit "0".."9".
bool IsValidPassword(std::string_view text);

// Line 20 with its record replaced by newRecord; the characters outside the record are kept. A line shorter
// than 20 characters is padded with spaces first. When the rest of the line would continue the new hashed
// record (it begins with a letter, a digit or one of "$=,+/.-"), a space is put between them, so the record
// reads back as written.
std::string ReplacePasswordRecord(std::string_view line20, std::string_view newRecord);

// The lines of a store with line 20 carrying newRecord; a store with fewer than 20 lines is padded with empty
// lines.
platform::Lines WithPasswordRecord(platform::Lines store, std::string_view newRecord);

// Reads the password in force from c:\kelmar\fkt\standard.dat. Throws FileError when the file cannot be read
// and std::runtime_error (a Hungarian message) when it holds no usable record.
ProgramPassword ReadProgramPassword(const platform::Drive& drive);

}  // namespace fkt
