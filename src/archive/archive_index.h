#pragma once
// The archive index: a cache of what the .fkt files of archivum\ hold, in an SQLite database of its own
// in the user's cache folder (index_place.h, WAL), never the truth. For each file it keeps the entry the
// archive window lists and, for the similar-answers lookup, the 24 answers with their marks, their words in
// one FTS5 table with a column a picture. It is brought up to date by the files' sizes and times, and on file
// systems whose stamps miss a copy of the same size with its time kept (FUSE, FAT) by a digest of their bytes
// too; a file missing, damaged, of another version or made against another GCR key is built anew without a
// question. Where no file can hold it, it is held in memory for the run.
//
// An index built anew is written beside its place (file-building) without a log and without waiting for
// the disk, and renamed into place, synced, when the update that fills it ends: a kill meanwhile leaves no
// index at the place, and the next opening builds anew. The entries listed meanwhile come from memory; the
// similar-answers lookup finds nothing until the index is in place.
//
// One connection writes (this class, on one thread); readers open connections of their own.

#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "archive/archive_entry.h"
#include "archive/index_place.h"
#include "archive/sqlite.h"
#include "marking/gcr.h"
#include "model/paths.h"
#include "platform/drive.h"

namespace fkt::archive {

// The logical path of a file of the archive folder.
std::string ArchivePath(std::string_view name);

// The .fkt files of the archive folder (regular files, the extension in any case) with their stamps, by
// name. Throws FileError when the folder cannot be read.
std::map<std::string, FileStamp> ScanArchiveFolder(const platform::Drive& drive);

class ArchiveIndex {
public:
    // Raised whenever what the index holds or how it holds it changes; an older index is built anew.
    static constexpr int kSchemaVersion = 4;

    using Entries = std::map<std::string, std::shared_ptr<const ArchiveEntry>>;
    // After each committed batch of a long update: files read so far and files to read in all.
    using Progress = std::function<void(std::size_t done, std::size_t total)>;

    // Opens the index at file, or builds it anew (empty) when it is missing or unusable, its folders made
    // and what stands in its way set aside (PrepareIndexPlace); an empty path: an index in memory. keys: the
    // GCR key the figures are computed against. Throws SqliteError or FileError when no index can be made
    // there.
    ArchiveIndex(std::filesystem::path file, const GcrKeys& keys);
    // Puts an index being built in place, with what it holds.
    ~ArchiveIndex();
    ArchiveIndex(const ArchiveIndex&) = delete;
    ArchiveIndex& operator=(const ArchiveIndex&) = delete;

    // Whether opening found no usable index and built it anew.
    bool rebuilt() const { return rebuilt_; }
    bool inMemory() const { return file_.empty(); }
    const Entries& entries() const { return entries_; }
    // The entries by file name.
    std::vector<std::shared_ptr<const ArchiveEntry>> listing() const;

    // Reads every file of the archive folder that is new or whose stamp changed, and forgets the files that
    // are gone; returns whether any entry changed. When stop is set the update ends after the file being
    // read; what was done stays (an index being built is put in place with it). Throws FileError when the
    // folder cannot be read, SqliteError when the index cannot be written (a damaged one says so: build it
    // anew). After a SqliteError entries() may differ from the database, and the index is to be opened again.
    bool Update(const platform::Drive& drive, const std::atomic<bool>& stop, const Progress& progress = {});
    // The same for one file of the archive folder, by its name, as after a save.
    void UpdateFile(const platform::Drive& drive, const std::string& name);

    // The upkeep that commits leave undone, so that an update after a save never waits for it (the indexer
    // calls it once idle): a bounded merge of the full-text tables' segments, and a copy of what the log
    // (WAL) holds into the database, as far as no reader still needs it.
    void Tidy();

    // Empties the index and writes it anew, for one that turned out damaged while in use.
    void Rebuild();

private:
    struct Statements;

    bool OpenExisting();
    void Create();
    void Prepare();
    void Load();
    // An answer's words as the tables take them.
    struct AnswerWords {
        std::string joined;                 // for the full-text table; empty: no words
        std::int64_t fingerprint = 0;       // for same_words
        std::vector<std::string> distinct;  // for word_docs, with '' for one more answer with words
    };
    // What reading one file gives, made without the database, so on any thread.
    struct FileRead {
        std::string name;
        bool gone = false;  // vanished since the folder was read
        ArchiveEntry entry;
        std::string marks, answers;  // packed; empty for a refused file
        std::array<AnswerWords, kPictureCount> words;
    };
    static AnswerWords WordsOf(const std::string& answer);
    static FileRead ReadOne(const platform::Drive& drive, const GcrKeys& keys, const std::string& name,
                            FileStamp stamp);
    // Reads the files on a few threads, in their order; those after a stop are left out.
    std::vector<FileRead> ReadMany(const platform::Drive& drive,
                                   const std::vector<std::pair<std::string, FileStamp>>& files,
                                   const std::atomic<bool>& stop) const;
    // Puts a file read into the index (within the caller's transaction) in place of what it held of it.
    void Store(FileRead read);
    void Forget(const std::string& name);
    void IndexAnswers(std::int64_t id, const std::array<AnswerWords, kPictureCount>& words, int direction);
    // Writes the word counts gathered in the transaction, and commits it.
    void Commit(Transaction& t);
    void WriteSameWords();
    // The file an index built anew is written to, and renamed to file_ once it holds what it was told.
    std::filesystem::path BuildFile() const;
    // Puts an index being built in place (the same-words rows written, the file synced, renamed, and opened
    // as the index in place).
    void Finish();
    std::optional<std::int64_t> IdOf(const std::string& name);

    std::filesystem::path file_;
    GcrKeys keys_;
    std::optional<Database> db_;
    std::unique_ptr<Statements> sql_;
    Entries entries_;
    // Changes not yet written, gathered in the transaction and written in key order at its commit, so that
    // a long indexing meets the tables' pages in order instead of at random.
    std::array<std::unordered_map<std::string, std::int64_t>, kPictureCount> wordCounts_;  // by picture, word
    // While an index is built anew, the same-words rows wait for its end, to be written in key order into
    // an empty table; otherwise each commit writes its own.
    struct SameWords {
        std::int32_t picture, fingerprint;
        std::int64_t exam;
        auto operator<=>(const SameWords&) const = default;
    };
    std::vector<SameWords> sameAdded_;
    bool building_ = false;  // at BuildFile, not yet in place
    bool rebuilt_ = false;
};

}  // namespace fkt::archive
