#pragma once
// The crash journal: the part of the current examination that lives only in memory (the personal data with
// the code and the sex, the marks, the proposed file name, the answer being typed and its picture), written
// whole on every change while the examination holds unsaved work, so that the next start can offer it back
// after a crash. The answers already saved live in the AnswerFiles beside it. The journal is replaced
// atomically (a temporary file renamed over it); it is not flushed to disk, which is enough against a killed
// process and keeps a mark press cheap.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "marking/exam_file.h"
#include "model/paths.h"
#include "model/personal_data.h"
#include "platform/drive.h"

namespace fkt {

inline const std::string JournalFile = paths::InstallRoot + "aktualis.jrn";
// Where a journal that cannot be read is put aside, so that it is kept but not offered again.
inline const std::string DamagedJournalFile = paths::InstallRoot + "aktualis.jrn.hibas";

struct JournalRecord {
    PersonalData personal;
    std::array<MarkRow, kPictureCount> marks;
    std::string examFile;  // CurrentExamFile
    int picture = 1;       // CurrentPicture
    // The answer window's text (its lines joined with CR LF) when it holds an edit not yet saved to the
    // picture's AnswerFile.
    std::optional<std::string> answer;
    bool operator==(const JournalRecord&) const = default;
};

// "FKT-NAPLO 1", then every field as its length in decimal, ":", its bytes and CR LF, then "VEGE". A length
// in front of every field keeps any byte, line breaks included, exactly.
std::string FormatJournal(const JournalRecord& record);
// Empty when the bytes are not a whole journal of this form.
std::optional<JournalRecord> ParseJournal(std::string_view bytes);

// Writes the journal under a temporary name beside it and renames it over the journal. Throws FileError.
void WriteJournal(const platform::Drive& drive, std::string_view bytes);
// The journal's bytes, or nothing when there is none. Throws FileError when it cannot be read.
std::optional<std::string> ReadJournal(const platform::Drive& drive);
// Removes the journal; none is no error. Throws FileError.
void RemoveJournal(const platform::Drive& drive);

// The modified flag and the journal that follows it. Before start() nothing is written, so that a journal
// left by a crash waits for its question.
class ExaminationJournal {
public:
    bool modified() const { return modified_; }

    // Journalling begins; the examination is as baseline says (a formatted record), without unsaved work.
    void start(std::string baseline);
    // A change: record is the formatted state now. When it differs from the last one the flag is set and
    // the journal written. Throws FileError when the journal cannot be written (the flag stays set); the
    // failures that follow it are not thrown again until a write succeeds.
    void changed(const platform::Drive& drive, const std::string& record);
    // Saved, read or started afresh: the flag is cleared and the journal removed. Throws FileError.
    void clean(const platform::Drive& drive, std::string record);
    // Restored from the journal, which holds record: the flag is set.
    void restored(std::string record);
    // The program ends cleanly: the journal is removed and nothing more is written.
    void close(const platform::Drive& drive);

private:
    bool started_ = false;
    bool modified_ = false;
    bool failing_ = false;
    std::string baseline_;  // the state as last saved or read
    std::string written_;   // what the journal now holds
};

}  // namespace fkt
