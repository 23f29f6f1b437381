#pragma once
// The crash journal: the part of the current examination that lives only in memory (the personal data with
// the code and the sex, the marks, the proposed file name, the current picture and the answer being typed on
// it), written whole on every change while the examination holds unsaved work, so that the next start can
// offer it back after a crash. The answers already saved live in the AnswerFiles beside it.
//
// The journal has two slots, two files written in turn in place, each record framed with its sequence number,
// length and checksum: a write cut short by a kill spoils only the slot being written, and the other one
// holds the record before it, so the newest whole record is always the state after some complete change.
// Nothing is flushed to disk, which is enough against a killed process. Unlike a temporary file renamed over
// the journal, this lets the file system skip the write-back it starts at every replacing rename, and keeps a
// mark press cheap (docs/performance.md).

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "marking/exam_file.h"
#include "model/paths.h"
#include "model/personal_data.h"
#include "platform/drive.h"

namespace fkt {

inline const std::array<std::string, 2> JournalFiles = {paths::InstallRoot + "aktualis.jr1",
                                                        paths::InstallRoot + "aktualis.jr2"};
// Added to the names of a journal that cannot be read: it is kept, but not offered again. A journal set
// aside replaces the one set aside before it, and is removed at a start once it is older than
// DamagedJournalKeptFor (counted from its last write), so that a client's data do not stay for ever.
inline const std::string DamagedJournalSuffix = ".hibas";
inline constexpr std::chrono::hours DamagedJournalKeptFor{30 * 24};

struct JournalRecord {
    PersonalData personal;
    std::array<MarkRow, kPictureCount> marks;
    std::string examFile;  // CurrentExamFile
    int picture = 1;       // CurrentPicture, so that a restore returns to it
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

// A record as a slot holds it.
struct JournalSlot {
    int slot = 0;  // 0 or 1
    std::uint64_t sequence = 0;
    std::string record;
};

// Writes the record into the slot, in place, framed with its sequence number. A slot that is not a regular
// file (a link, a FIFO) is never opened for writing: a regular slot replaces it. Throws FileError.
void WriteJournalSlot(const platform::Drive& drive, const JournalSlot& slot);
// Whether something has a slot's name, whole or not, a regular file or not.
bool JournalPresent(const platform::Drive& drive);
// The whole record with the highest sequence number; nothing when no slot holds one (a slot that is not a
// regular file holds none). Throws FileError when a slot file cannot be read.
std::optional<JournalSlot> ReadJournal(const platform::Drive& drive);
// Removes both slot files; none is no error. Throws FileError.
void RemoveJournal(const platform::Drive& drive);
// Renames the slot files there are by adding DamagedJournalSuffix. Throws FileError.
void SetJournalAside(const platform::Drive& drive);
// Removes the journals set aside more than DamagedJournalKeptFor before now; what cannot be removed stays.
void RemoveOldDamagedJournals(const platform::Drive& drive, std::filesystem::file_time_type now);

// The modified flag and the journal that follows it. Before start() nothing is written, so that a journal
// left by a crash waits for its question.
class ExaminationJournal {
public:
    bool modified() const { return modified_; }

    // Journalling begins; the examination is as baseline says, without unsaved work. Sequence numbers go on
    // above those of any slot left on the drive.
    void start(const JournalRecord& baseline, std::uint64_t lastSequence = 0);
    // A change: now is the state now. When it differs from the state as saved or read (the picture aside,
    // unless an answer is being typed on it) the flag is set; while it is set, every record that differs
    // from the one written last is written. Throws FileError when the journal cannot be written (the flag
    // stays set); the failures that follow it are not thrown again until a write succeeds.
    void changed(const platform::Drive& drive, const JournalRecord& now);
    // Saved, read or started afresh as now says: the flag is cleared and the journal removed. Throws
    // FileError.
    void clean(const platform::Drive& drive, const JournalRecord& now);
    // Restored from the journal's newest slot: the flag is set.
    void restored(const JournalSlot& newest);
    // The program ends cleanly: the journal is removed and nothing more is written.
    void close(const platform::Drive& drive);

private:
    bool started_ = false;
    bool modified_ = false;
    bool failing_ = false;
    int slot_ = 1;  // the slot written last; the next write goes to the other
    std::uint64_t sequence_ = 0;
    std::string baseline_;  // the state as last saved or read, the picture aside
    std::string written_;   // what the journal now holds
};

}  // namespace fkt
