#include "archive/archive_index.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "archive/fold.h"
#include "archive/stored_examination.h"
#include "platform/cp1250.h"
#include "platform/file_error.h"
#include "platform/text_file.h"

namespace fkt::archive {
namespace {

namespace fs = std::filesystem;
using platform::FileError;

// "FKTa" in PRAGMA application_id: a database of another program at the index's place is built anew.
constexpr std::int64_t kApplicationId = 0x464B5461;
// Files read between two commits: each commit makes a long first indexing visible and resumable. The
// first batch is small, so that the window soon lists files; the later ones larger, since each commit
// rewrites the pages of the same-words table that its rows fell into, scattered over the whole table.
constexpr std::size_t kFirstBatchFiles = 2000;
constexpr std::size_t kBatchFiles = 10000;
// Pages of merged full-text segments that one Tidy writes at most (12 MB): enough that the segments a
// first indexing leaves unmerged at its end (up to 15 of about the FTS5 hash's 1 MB) are folded while the
// saves that follow add theirs, before their count makes a save's own commit merge them all at once
// (64 pages left that to the fifth save after 30,000 files, which took 70 ms).
constexpr int kMergePages = 1536;
// Same-words rows written by one statement: a third of the cost of a statement for each.
constexpr int kSameWordsAtOnce = 256;
// Threads that read and prepare the files of a batch, the indexer's own included; the database is written
// by the indexer's thread alone.
constexpr std::size_t kReadingThreads = 4;

// The figures depend on the GCR key; an index made against another key is built anew.
std::int64_t KeyFingerprint(const GcrKeys& keys) {
    std::vector<std::string> words;
    for (const GcrKey& k : keys) words.insert(words.end(), {k.first, k.second});
    return WordsFingerprint(words);
}

// The columns of the full-text table, p1 to p24: the words of the answers to each picture.
std::string WordsColumns() {
    std::string columns;
    for (int p = 1; p <= kPictureCount; ++p) columns += (p > 1 ? ", p" : "p") + std::to_string(p);
    return columns;
}

// ?first, ?first+1, ... for the 24 columns.
std::string WordsParameters(int first) {
    std::string values;
    for (int p = 0; p < kPictureCount; ++p) values += (p > 0 ? ", ?" : "?") + std::to_string(first + p);
    return values;
}

std::string Schema() {
    std::string sql =
        "CREATE TABLE meta(name TEXT PRIMARY KEY, value INTEGER) WITHOUT ROWID;"
        // Texts are code page 1250 bytes, kept as blobs. A refused file has its fault and no figures.
        "CREATE TABLE examinations("
        " id INTEGER PRIMARY KEY, file BLOB NOT NULL UNIQUE, size INTEGER NOT NULL, mtime INTEGER NOT NULL,"
        " ctime INTEGER NOT NULL, inode INTEGER NOT NULL,"
        " fault BLOB, code BLOB NOT NULL, code_key BLOB NOT NULL, name BLOB, birth_date BLOB, schooling BLOB,"
        " exam_date BLOB, examiner BLOB, sex INTEGER, marked INTEGER, gcr_total REAL, gcr_t INTEGER";
    for (const TScoreField& t : kTScoreFields) sql += std::string(", ") + t.name + " INTEGER";
    sql +=
        ", digest BLOB);"
        // The marks and answers of a file read, packed (stored_examination.h), apart from the entries so
        // that listing the entries reads none of them.
        "CREATE TABLE contents(exam INTEGER PRIMARY KEY, marks BLOB NOT NULL, answers BLOB NOT NULL);"
        // The code folded: the similar answers leave out the current subject's files by it.
        "CREATE INDEX examinations_by_code ON examinations(code_key);"
        // The answers with the same words: by the fingerprint of their folded words (32 bits; a match is
        // checked against the answer itself).
        "CREATE TABLE same_words(picture INTEGER NOT NULL, fingerprint INTEGER NOT NULL,"
        " exam INTEGER NOT NULL, PRIMARY KEY(picture, fingerprint, exam)) WITHOUT ROWID;"
        // How many answers to each picture hold each word, so that a lookup can leave the words most answers
        // hold out of its query without reading their lists; the word '' counts the answers with words.
        "CREATE TABLE word_docs(picture INTEGER NOT NULL, word TEXT NOT NULL, docs INTEGER NOT NULL,"
        " PRIMARY KEY(picture, word)) WITHOUT ROWID;";
    // The folded words of a file's answers, a column a picture (p1 to p24), the examination's id as the
    // rowid; a file whose answers hold no words has no row. One row a file, not one an answer: a first
    // indexing writes a twenty-fourth of the rows and their lengths. A lookup filters its query to the
    // picture's column and ranks with column_bm25, as bm25 would in a table of that column alone.
    // Contentless: the examination holds the texts, and a row is deleted with the words it was inserted
    // with. With the words' positions (detail=full): without them a contentless table ranks every row
    // alike. Commits leave their segments unmerged (automerge 0): Tidy merges them, while the index is idle.
    sql += "CREATE VIRTUAL TABLE words USING fts5(" + WordsColumns() + ", content='', tokenize='ascii');";
    sql += "INSERT INTO words(words, rank) VALUES('automerge', 0);";
    return sql;
}

std::int64_t Nanoseconds(const struct timespec& t) {
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool HasFktExtension(std::string_view name) {
    if (name.size() <= 4) return false;
    std::string ext(name.substr(name.size() - 4));
    for (char& c : ext) c = static_cast<char>(platform::cp1250Lower(static_cast<unsigned char>(c)));
    return ext == ".fkt";
}

[[noreturn]] void Fail(const fs::path& file, int error) {
    throw FileError::fromErrno(platform::utf8ToCp1250(file.string()), error);
}

void RemoveIfThere(const fs::path& file) {
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) Fail(file, errno);
}

// Makes what was written to the file durable.
void Sync(const fs::path& file, int flags) {
    const int fd = ::open(file.c_str(), flags | O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail(file, errno);
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0) Fail(file, error);
}

// The pragmas of the index in place: a log (WAL) that readers read beside the writer, commits that a
// power cut may lose but never half-write, and checkpoints left to Tidy.
constexpr const char* kInPlacePragmas =
    "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA cache_size = -16384;"
    " PRAGMA wal_autocheckpoint = 0";

// A digest of a file's bytes (16 bytes of BLAKE2b).
std::string DigestOf(std::string_view bytes) {
    std::string digest(16, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(digest.data()), digest.size(),
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr, 0);
    return digest;
}

// Whether the file system of the archive folder may keep a file's stamp through a change of its bytes: FUSE
// file systems (sshfs shows no change time of its own and inodes of the mount's own) and FAT (no change
// time), where a copy of the same size with its time kept (cp -p, rsync -t) leaves the stamp as it was.
bool StampsMayMissChanges(const fs::path& folder) {
    struct statfs fs {};
    if (::statfs(folder.c_str(), &fs) != 0) return false;
    const auto type = static_cast<unsigned long>(fs.f_type);
    return type == FUSE_SUPER_MAGIC || type == MSDOS_SUPER_MAGIC || type == EXFAT_SUPER_MAGIC;
}

// Runs work(0), work(1), ... work(count - 1) on up to kReadingThreads threads, the caller's included; few
// items are worked through on the caller's alone.
void OnReadingThreads(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next = 0;
    const auto run = [&] {
        for (std::size_t i; (i = next++) < count;) work(i);
    };
    const std::size_t helpers =
        std::min<std::size_t>({kReadingThreads - 1, count / 64, std::thread::hardware_concurrency() / 2});
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < helpers; ++t) threads.emplace_back(run);
    run();
    for (std::thread& t : threads) t.join();
}

FileStamp StampOf(const struct stat& st) {
    return {std::int64_t(st.st_size), Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim),
            std::int64_t(st.st_ino)};
}

}  // namespace

std::string ArchivePath(std::string_view name) {
    return paths::ArchiveFolder + "\\" + std::string(name);
}

std::map<std::string, FileStamp> ScanArchiveFolder(const platform::Drive& drive) {
    const fs::path host = drive.hostPath(paths::ArchiveFolder);
    DIR* dir = ::opendir(host.c_str());
    if (!dir) throw FileError::fromErrno(paths::ArchiveFolder, errno);
    std::map<std::string, FileStamp> files;
    for (;;) {
        errno = 0;
        const dirent* d = ::readdir(dir);
        if (!d) break;
        std::string name = platform::utf8ToCp1250(d->d_name);
        if (!HasFktExtension(name)) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), d->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
        files[std::move(name)] = StampOf(st);
    }
    // A listing cut short by a read error is no listing: its missing files would count as removed.
    const int error = errno;
    ::closedir(dir);
    if (error != 0) throw FileError::fromErrno(paths::ArchiveFolder, error);
    return files;
}

struct ArchiveIndex::Statements {
    explicit Statements(const Database& db)
        : selectAll(db, "SELECT " + EntryColumns() + " FROM examinations"),
          idOf(db, "SELECT id FROM examinations WHERE file = ?1"),
          answersOf(db, "SELECT answers FROM contents WHERE exam = ?1"),
          deleteExamination(db, "DELETE FROM examinations WHERE id = ?1"),
          deleteContents(db, "DELETE FROM contents WHERE exam = ?1"),
          insertContents(db, "INSERT INTO contents(exam, marks, answers) VALUES(?1, ?2, ?3)"),
          insertExamination(db, InsertSql()),
          insertSame(db, InsertSameSql(1)),
          insertSameMany(db, InsertSameSql(kSameWordsAtOnce)),
          deleteSame(db, "DELETE FROM same_words WHERE picture = ?1 AND fingerprint = ?2 AND exam = ?3"),
          countWord(db,
                    "INSERT INTO word_docs(picture, word, docs) VALUES(?1, ?2, ?3)"
                    " ON CONFLICT(picture, word) DO UPDATE SET docs = docs + excluded.docs"),
          insertWords(
              db, "INSERT INTO words(rowid, " + WordsColumns() + ") VALUES(?1, " + WordsParameters(2) + ")"),
          deleteWords(db, "INSERT INTO words(words, rowid, " + WordsColumns() + ") VALUES('delete', ?1, " +
                              WordsParameters(2) + ")") {}

    // What an entry holds, in the order Load reads it.
    static std::string EntryColumns() {
        std::string c =
            "file, size, mtime, ctime, inode, fault, code, code_key, name, birth_date, schooling, exam_date,"
            " examiner, sex, marked, gcr_total, gcr_t";
        for (const TScoreField& t : kTScoreFields) c += std::string(", ") + t.name;
        return c + ", digest";
    }
    static constexpr int kFixedColumns = 17;  // the columns before the T-scores
    static constexpr int kDigestColumn = kFixedColumns + int(kTScoreFields.size());  // after them
    static std::string InsertSameSql(int rows) {
        std::string values;
        for (int i = 0; i < 3 * rows; i += 3)
            values += (i > 0 ? ", (?" : "(?") + std::to_string(i + 1) + ", ?" + std::to_string(i + 2) +
                      ", ?" + std::to_string(i + 3) + ")";
        return "INSERT INTO same_words(picture, fingerprint, exam) VALUES" + values;
    }
    static std::string InsertSql() {
        std::string values;
        for (int i = 1; i <= kDigestColumn + 1; ++i) values += (i > 1 ? ", ?" : "?") + std::to_string(i);
        return "INSERT INTO examinations(" + EntryColumns() + ") VALUES(" + values + ")";
    }

    Statement selectAll, idOf, answersOf, deleteExamination, deleteContents, insertContents,
        insertExamination, insertSame, insertSameMany, deleteSame, countWord, insertWords, deleteWords;
};

ArchiveIndex::ArchiveIndex(fs::path file, const GcrKeys& keys) : file_(std::move(file)), keys_(keys) {
    if (!inMemory()) PrepareIndexPlace(file_);
    if (!OpenExisting()) Rebuild();
}

ArchiveIndex::~ArchiveIndex() {
    // An index being built when its owner goes away is whole as far as it went, as after a stop.
    try {
        Finish();
    } catch (const std::exception&) {
        // Left beside its place: the next opening builds anew.
    }
}

bool ArchiveIndex::OpenExisting() {
    struct stat st {};
    if (inMemory() || ::lstat(file_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    try {
        db_.emplace(file_, Database::Mode::ReadWrite);
        if (db_->scalar("PRAGMA application_id") != kApplicationId ||
            db_->scalar("PRAGMA user_version") != kSchemaVersion)
            throw SqliteError(0, "another program or version");
        {
            // Their reads ended before the pragmas: a change of the journal mode needs no read under way.
            Statement check(*db_, "PRAGMA quick_check");
            if (!check.step() || check.bytes(0) != "ok") throw SqliteError(0, "quick_check");
            Statement key(*db_, "SELECT value FROM meta WHERE name = 'gcr_key'");
            if (!key.step() || key.integer(0) != KeyFingerprint(keys_))
                throw SqliteError(0, "another GCR key");
        }
        db_->exec(kInPlacePragmas);
        Prepare();
        Load();
        return true;
    } catch (const SqliteError&) {
        // Whatever stands there is of no use: it is built anew.
        sql_.reset();
        db_.reset();
        entries_.clear();
        return false;
    }
}

void ArchiveIndex::Rebuild() {
    sql_.reset();
    db_.reset();
    entries_.clear();
    for (auto& changes : wordCounts_) changes.clear();
    sameAdded_.clear();
    building_ = false;
    if (!inMemory()) {
        PrepareIndexPlace(file_);  // an obstacle that came meanwhile
        for (const fs::path& f : {file_, BuildFile()})
            for (const char* suffix : {"-wal", "-shm", "-journal", ""}) RemoveIfThere(f.string() + suffix);
        // Created readable by the user only; SQLite gives its -wal and -shm files the mode of the database.
        const int fd =
            ::open(BuildFile().c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) Fail(BuildFile(), errno);
        ::close(fd);
        building_ = true;
    }
    Create();
    rebuilt_ = true;
}

void ArchiveIndex::Create() {
    db_.emplace(inMemory() ? fs::path(":memory:") : BuildFile(), Database::Mode::ReadWrite);
    db_->exec("PRAGMA page_size = 8192");
    // Nothing reads the index being built, and a kill leaves it where no one takes it for whole: its
    // commits need no log of their own (the journal in memory, for a rollback) and no wait for the disk.
    db_->exec(inMemory()
                  ? kInPlacePragmas
                  : "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; PRAGMA cache_size = -16384");
    Transaction t(*db_);
    db_->exec(Schema().c_str());
    Statement key(*db_, "INSERT INTO meta(name, value) VALUES('gcr_key', ?1)");
    key.bind(1, KeyFingerprint(keys_)).run();
    db_->exec(("PRAGMA application_id = " + std::to_string(kApplicationId) +
               "; PRAGMA user_version = " + std::to_string(kSchemaVersion))
                  .c_str());
    t.commit();
    Prepare();
}

fs::path ArchiveIndex::BuildFile() const {
    return file_.string() + "-building";
}

void ArchiveIndex::Finish() {
    if (!building_) return;
    {
        Transaction t(*db_);
        WriteSameWords();
        t.commit();
    }
    sql_.reset();
    db_.reset();
    Sync(BuildFile(), 0);
    if (::rename(BuildFile().c_str(), file_.c_str()) != 0) Fail(file_, errno);
    Sync(file_.parent_path(), O_DIRECTORY);
    building_ = false;
    db_.emplace(file_, Database::Mode::ReadWrite);
    db_->exec(kInPlacePragmas);
    Prepare();
}

void ArchiveIndex::Prepare() {
    sql_ = std::make_unique<Statements>(*db_);
}

void ArchiveIndex::Load() {
    Statement& s = sql_->selectAll;
    while (s.step()) {
        ArchiveEntry e;
        e.file = s.bytes(0);
        e.stamp = {s.integer(1), s.integer(2), s.integer(3), s.integer(4)};
        e.fault = s.bytes(5);
        e.digest = s.bytes(Statements::kDigestColumn);
        PersonalData& p = e.personal;
        p.code = s.bytes(6);
        p.name = s.bytes(8);
        p.birthDate = s.bytes(9);
        p.schooling = s.bytes(10);
        p.examDate = s.bytes(11);
        p.examiner = s.bytes(12);
        p.sex = s.integer(13) == 2 ? Sex::Female : Sex::Male;
        e.marked = int(s.integer(14));
        e.gcr.GcrTotal = s.real(15);
        e.gcr.GcrTScore =
            s.isNull(16) ? std::nullopt : std::optional<std::uint8_t>(std::uint8_t(s.integer(16)));
        if (!s.isNull(17)) {
            TScores t;
            for (std::size_t i = 0; i < t.size(); ++i) t[i] = std::uint8_t(s.integer(int(17 + i)));
            e.tScores = t;
        }
        DeriveSearchFields(e);
        std::string name = e.file;
        entries_.emplace(std::move(name), std::make_shared<const ArchiveEntry>(std::move(e)));
    }
    s.reset();
}

std::vector<std::shared_ptr<const ArchiveEntry>> ArchiveIndex::listing() const {
    std::vector<std::shared_ptr<const ArchiveEntry>> out;
    out.reserve(entries_.size());
    for (const auto& [name, entry] : entries_) out.push_back(entry);
    return out;
}

std::optional<std::int64_t> ArchiveIndex::IdOf(const std::string& name) {
    Statement& s = sql_->idOf;
    s.bindBlob(1, name);
    std::optional<std::int64_t> id;
    if (s.step()) id = s.integer(0);
    s.reset();
    return id;
}

ArchiveIndex::AnswerWords ArchiveIndex::WordsOf(const std::string& answer) {
    AnswerWords out;
    std::vector<std::string> words = FoldedWords(answer);
    if (words.empty()) return out;
    out.fingerprint = std::int32_t(WordsFingerprint(words));
    out.joined = JoinWords(words);
    out.distinct = std::move(words);
    std::sort(out.distinct.begin(), out.distinct.end());
    out.distinct.erase(std::unique(out.distinct.begin(), out.distinct.end()), out.distinct.end());
    out.distinct.emplace_back();  // '': one more answer with words
    return out;
}

// The words of a file's answers in the tables that find them: each answer's fingerprint, the counts of its
// words, and the file's row of the full-text table. direction +1 adds them, -1 takes them away as they were
// added.
void ArchiveIndex::IndexAnswers(std::int64_t id, const std::array<AnswerWords, kPictureCount>& words,
                                int direction) {
    Statement& row = direction > 0 ? sql_->insertWords : sql_->deleteWords;
    bool any = false;
    for (int picture = 1; picture <= kPictureCount; ++picture) {
        const AnswerWords& answer = words[std::size_t(picture - 1)];
        row.bindText(picture + 1, answer.joined);
        if (answer.joined.empty()) continue;
        any = true;
        const SameWords same{picture, std::int32_t(answer.fingerprint), id};
        if (direction > 0) {
            sameAdded_.push_back(same);
        } else if (const auto pending = std::find(sameAdded_.begin(), sameAdded_.end(), same);
                   pending != sameAdded_.end()) {
            sameAdded_.erase(pending);
        } else {
            sql_->deleteSame.bind(1, same.picture).bind(2, same.fingerprint).bind(3, same.exam).run();
        }
        for (const std::string& w : answer.distinct) wordCounts_[std::size_t(picture - 1)][w] += direction;
    }
    if (any)
        row.bind(1, id).run();
    else
        row.reset();
}

void ArchiveIndex::Tidy() {
    {
        // Some merging of the full-text table's segments, which commits leave undone.
        Transaction t(*db_);
        db_->exec(
            ("INSERT INTO words(words, rank) VALUES('merge', " + std::to_string(kMergePages) + ")").c_str());
        t.commit();
    }
    db_->exec("PRAGMA wal_checkpoint(PASSIVE)");
}

void ArchiveIndex::Commit(Transaction& t) {
    // The word counts of a whole batch in one go: a few hundred rows instead of one for each word of each
    // answer; these and the answers by their words in key order.
    for (int picture = 1; picture <= kPictureCount; ++picture) {
        auto& changes = wordCounts_[std::size_t(picture - 1)];
        std::vector<std::pair<std::string, std::int64_t>> counts(changes.begin(), changes.end());
        std::sort(counts.begin(), counts.end());
        for (const auto& [word, change] : counts)
            if (change != 0) sql_->countWord.bind(1, picture).bindText(2, word).bind(3, change).run();
        changes.clear();
    }
    if (!building_) WriteSameWords();
    t.commit();
}

void ArchiveIndex::WriteSameWords() {
    std::sort(sameAdded_.begin(), sameAdded_.end());
    for (std::size_t i = 0; i < sameAdded_.size();) {
        const bool many = sameAdded_.size() - i >= kSameWordsAtOnce;
        Statement& s = many ? sql_->insertSameMany : sql_->insertSame;
        for (int p = 1, end = many ? 3 * kSameWordsAtOnce : 3; p < end; p += 3, ++i)
            s.bind(p, sameAdded_[i].picture)
                .bind(p + 1, sameAdded_[i].fingerprint)
                .bind(p + 2, sameAdded_[i].exam);
        s.run();
    }
    sameAdded_.clear();
    sameAdded_.shrink_to_fit();
}

void ArchiveIndex::Forget(const std::string& name) {
    if (!entries_.contains(name)) return;  // the entries are what the database holds
    if (const std::optional<std::int64_t> id = IdOf(name)) {
        Statement& s = sql_->answersOf;
        s.bind(1, *id);
        const std::optional<std::string> packed = s.step() ? std::optional(s.bytes(0)) : std::nullopt;
        s.reset();
        if (packed) {
            std::array<AnswerWords, kPictureCount> words;
            for (int p = 1; p <= kPictureCount; ++p) {
                const std::optional<std::string> answer = AnswerOf(*packed, p);
                if (!answer) throw SqliteError::Corrupt("the answers of an examination");
                words[std::size_t(p - 1)] = WordsOf(*answer);
            }
            IndexAnswers(*id, words, -1);
        }
        sql_->deleteContents.bind(1, *id).run();
        sql_->deleteExamination.bind(1, *id).run();
    }
    entries_.erase(name);
}

ArchiveIndex::FileRead ArchiveIndex::ReadOne(const platform::Drive& drive, const GcrKeys& keys,
                                             const std::string& name, FileStamp stamp) {
    FileRead read;
    read.name = name;
    std::optional<ExaminationFile> content;
    std::string fault, digest;
    try {
        const std::string bytes = platform::readFile(drive, ArchivePath(name));
        digest = DigestOf(bytes);
        ExaminationFileFault misfit;
        content = ParseExaminationFile(bytes, &misfit);
        if (!content) fault = hu("A(z) ") + std::to_string(misfit.line) + hu(". sor: ") + misfit.reason;
    } catch (const FileError& e) {
        read.gone = e.reason() == FileError::Reason::NotFound;
        fault = e.what();
    }
    read.entry = content ? ReadEntry(name, stamp, *content, keys) : DamagedEntry(name, stamp, fault);
    read.entry.digest = std::move(digest);
    if (content) {
        read.marks = PackMarks(content->marks);
        read.answers = PackAnswers(content->answers);
        for (int p = 1; p <= kPictureCount; ++p)
            read.words[p - 1] = WordsOf(JoinAnswer(content->answers[p - 1]));
    }
    return read;
}

std::vector<ArchiveIndex::FileRead> ArchiveIndex::ReadMany(
    const platform::Drive& drive, const std::vector<std::pair<std::string, FileStamp>>& files,
    const std::atomic<bool>& stop) const {
    std::vector<FileRead> reads(files.size());
    OnReadingThreads(files.size(), [&](std::size_t i) {
        if (!stop) reads[i] = ReadOne(drive, keys_, files[i].first, files[i].second);
    });
    // The files not begun when the stop came are left out.
    std::erase_if(reads, [](const FileRead& r) { return r.name.empty(); });
    return reads;
}

void ArchiveIndex::Store(FileRead read) {
    Forget(read.name);
    if (read.gone) return;
    const ArchiveEntry& e = read.entry;
    const FileStamp& stamp = e.stamp;
    Statement& s = sql_->insertExamination;
    s.bindBlob(1, e.file).bind(2, stamp.size).bind(3, stamp.mtime).bind(4, stamp.ctime).bind(5, stamp.inode);
    s.bindBlob(7, e.personal.code)
        .bindBlob(8, e.foldedCode)
        .bindBlob(Statements::kDigestColumn + 1, e.digest);
    if (e.damaged()) {
        s.bindBlob(6, e.fault);
    } else {
        const PersonalData& p = e.personal;
        s.bindNull(6).bindBlob(9, p.name).bindBlob(10, p.birthDate).bindBlob(11, p.schooling);
        s.bindBlob(12, p.examDate).bindBlob(13, p.examiner).bind(14, p.sex == Sex::Male ? 1 : 2);
        s.bind(15, e.marked).bindReal(16, e.gcr.GcrTotal);
        if (e.gcr.GcrTScore) s.bind(17, *e.gcr.GcrTScore);
        if (e.tScores)
            for (std::size_t i = 0; i < e.tScores->size(); ++i) s.bind(int(18 + i), (*e.tScores)[i]);
    }
    s.run();
    if (!e.damaged()) {
        const std::int64_t id = db_->lastInsertId();
        sql_->insertContents.bind(1, id).bindBlob(2, read.marks).bindBlob(3, read.answers).run();
        IndexAnswers(id, read.words, +1);
    }
    entries_[read.name] = std::make_shared<const ArchiveEntry>(std::move(read.entry));
}

bool ArchiveIndex::Update(const platform::Drive& drive, const std::atomic<bool>& stop,
                          const Progress& progress) {
    const std::map<std::string, FileStamp> files = ScanArchiveFolder(drive);
    std::vector<std::string> gone;
    for (const auto& [name, entry] : entries_)
        if (!files.contains(name)) gone.push_back(name);
    std::vector<std::pair<std::string, FileStamp>> changed;
    std::vector<const ArchiveEntry*> same;
    for (const auto& [name, stamp] : files) {
        auto known = entries_.find(name);
        if (known == entries_.end() || known->second->stamp != stamp)
            changed.emplace_back(name, stamp);
        else
            same.push_back(known->second.get());
    }
    // Where the stamps may miss a change, the bytes of the other files are read and compared too.
    if (StampsMayMissChanges(drive.hostPath(paths::ArchiveFolder))) {
        std::vector<char> differ(same.size());
        OnReadingThreads(same.size(), [&](std::size_t i) {
            if (stop) return;
            try {
                differ[i] =
                    DigestOf(platform::readFile(drive, ArchivePath(same[i]->file))) != same[i]->digest;
            } catch (const FileError&) {
                differ[i] = !same[i]->digest.empty();
            }
        });
        for (std::size_t i = 0; i < same.size(); ++i)
            if (differ[i]) changed.emplace_back(same[i]->file, files.at(same[i]->file));
        std::ranges::sort(changed, {}, [](const auto& file) { return file.first; });
    }
    if (!gone.empty()) {
        Transaction t(*db_);
        for (const std::string& name : gone) Forget(name);
        Commit(t);
    }
    for (std::size_t done = 0; done < changed.size() && !stop;) {
        Transaction t(*db_);
        const std::size_t end = std::min(changed.size(), done + (done == 0 ? kFirstBatchFiles : kBatchFiles));
        const std::vector<std::pair<std::string, FileStamp>> batch(changed.begin() + std::ptrdiff_t(done),
                                                                   changed.begin() + std::ptrdiff_t(end));
        for (FileRead& read : ReadMany(drive, batch, stop)) {
            Store(std::move(read));
            ++done;
        }
        Commit(t);
        Tidy();  // the segments few and the log small however many files a first indexing reads
        if (progress && !stop) progress(done, changed.size());
    }
    Finish();  // stopped too: what was read is whole
    return !gone.empty() || !changed.empty();
}

void ArchiveIndex::UpdateFile(const platform::Drive& drive, const std::string& name) {
    struct stat st {};
    const fs::path host = drive.hostPath(ArchivePath(name));
    Transaction t(*db_);
    if (::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        Store(ReadOne(drive, keys_, name, StampOf(st)));
    else
        Forget(name);
    Commit(t);
    Finish();
}

}  // namespace fkt::archive
