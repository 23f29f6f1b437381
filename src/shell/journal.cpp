#include "shell/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <utility>

#include "platform/file_error.h"
#include "platform/text_file.h"

namespace fkt {
namespace {

constexpr std::string_view kHeader = "FKT-NAPLO 1\r\n";
constexpr std::string_view kTrailer = "VEGE\r\n";
constexpr const char* kFreshSuffix = ".uj";

void put(std::string& out, std::string_view field) {
    out += std::to_string(field.size());
    out += ':';
    out += field;
    out += "\r\n";
}

// Takes one field from the front of rest; empty when it is not there.
std::optional<std::string> take(std::string_view& rest) {
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 9) return std::nullopt;
    std::size_t size = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + colon, size);
    if (ec != std::errc() || end != rest.data() + colon) return std::nullopt;
    rest.remove_prefix(colon + 1);
    if (rest.size() < size + 2 || rest.substr(size, 2) != "\r\n") return std::nullopt;
    std::string field(rest.substr(0, size));
    rest.remove_prefix(size + 2);
    return field;
}

[[noreturn]] void fail(const std::string& logical, int e) {
    throw platform::FileError::fromErrno(logical, e);
}

}  // namespace

std::string FormatJournal(const JournalRecord& r) {
    std::string out(kHeader);
    out.reserve(1024 + (r.answer ? r.answer->size() : 0));
    const PersonalData& p = r.personal;
    for (const std::string* field : {&p.name, &p.code, &p.birthDate, &p.schooling, &p.examDate, &p.examiner})
        put(out, *field);
    put(out, p.sex == Sex::Male ? "1" : "2");
    for (const MarkRow& row : r.marks)
        for (const std::string& cell : row) put(out, cell);
    put(out, r.examFile);
    put(out, std::to_string(r.picture));
    put(out, r.answer ? "1" : "0");
    put(out, r.answer ? *r.answer : std::string());
    out += kTrailer;
    return out;
}

std::optional<JournalRecord> ParseJournal(std::string_view bytes) {
    if (!bytes.starts_with(kHeader)) return std::nullopt;
    bytes.remove_prefix(kHeader.size());
    JournalRecord r;
    PersonalData& p = r.personal;
    bool ok = true;
    auto next = [&](std::string& into) {
        if (!ok) return;
        std::optional<std::string> field = take(bytes);
        ok = field.has_value();
        if (ok) into = std::move(*field);
    };
    for (std::string* field : {&p.name, &p.code, &p.birthDate, &p.schooling, &p.examDate, &p.examiner})
        next(*field);
    std::string sex, picture, edited, answer;
    next(sex);
    for (MarkRow& row : r.marks)
        for (std::string& cell : row) next(cell);
    next(r.examFile);
    next(picture);
    next(edited);
    next(answer);
    if (!ok || bytes != kTrailer || (sex != "1" && sex != "2") || (edited != "0" && edited != "1"))
        return std::nullopt;
    p.sex = sex == "1" ? Sex::Male : Sex::Female;
    const auto [end, ec] = std::from_chars(picture.data(), picture.data() + picture.size(), r.picture);
    if (ec != std::errc() || end != picture.data() + picture.size() || r.picture < 1 ||
        r.picture > kPictureCount)
        return std::nullopt;
    if (edited == "1") r.answer = std::move(answer);
    return r;
}

namespace {

std::uint64_t Checksum(std::string_view bytes) {  // FNV-1a
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string Frame(const JournalSlot& s) {
    char head[96];
    std::snprintf(head, sizeof head, "FKT-NAPLO-RESZ %llu %zu %016llx\r\n",
                  static_cast<unsigned long long>(s.sequence), s.record.size(),
                  static_cast<unsigned long long>(Checksum(s.record)));
    return head + s.record;
}

// The record a slot file holds, when it is whole.
std::optional<JournalSlot> Unframe(int slot, std::string_view bytes) {
    const std::size_t eol = bytes.find("\r\n");
    if (eol == std::string_view::npos || eol > 80) return std::nullopt;
    const std::string head(bytes.substr(0, eol));
    unsigned long long sequence = 0, checksum = 0;
    std::size_t size = 0;
    int used = 0;
    if (std::sscanf(head.c_str(), "FKT-NAPLO-RESZ %llu %zu %16llx%n", &sequence, &size, &checksum, &used) !=
            3 ||
        used != static_cast<int>(head.size()) || bytes.size() - eol - 2 < size)
        return std::nullopt;
    const std::string_view record = bytes.substr(eol + 2, size);
    if (Checksum(record) != checksum) return std::nullopt;
    return JournalSlot{slot, sequence, std::string(record)};
}

}  // namespace

void WriteJournalSlot(const platform::Drive& drive, const JournalSlot& slot) {
    const std::string& logical = JournalFiles[static_cast<std::size_t>(slot.slot)];
    const std::string host = drive.hostPath(logical).string();
    const std::string fresh = host + kFreshSuffix;
    const std::string bytes = Frame(slot);
    // A slot is written in place, neither truncated first nor renamed over (what lies beyond the record is
    // cut off after it): a write cut short spoils only this slot, and the other holds the record before. Only
    // a regular file is written into: never through a link (ELOOP), and a FIFO (ENXIO without a reader) can
    // never make a keystroke wait.
    int fd = ::open(host.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0 && errno != ENOENT && errno != ELOOP && errno != ENXIO) fail(logical, errno);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    // A missing slot, or anything but a regular file in its place, is made whole under a temporary name and
    // renamed into place, so that a slot file is there only once it held a whole record. The temporary file
    // is new: whatever had its name (a leftover, a link) is removed first, never written through.
    const bool replacing = fd < 0;
    if (replacing) {
        if (::unlink(fresh.c_str()) != 0 && errno != ENOENT) fail(logical, errno);
        fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) fail(logical, errno);
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            fail(logical, e);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
        const int e = errno;
        ::close(fd);
        fail(logical, e);
    }
    if (::close(fd) != 0) fail(logical, errno);
    if (replacing && ::rename(fresh.c_str(), host.c_str()) != 0) fail(logical, errno);
}

namespace {

// Whether something has the slot's name, a regular file or not.
bool SlotPresent(const platform::Drive& drive, const std::string& logical) {
    struct stat st {};
    return ::lstat(drive.hostPath(logical).c_str(), &st) == 0;
}

bool SlotIsRegularFile(const platform::Drive& drive, const std::string& logical) {
    struct stat st {};
    return ::lstat(drive.hostPath(logical).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool JournalPresent(const platform::Drive& drive) {
    return SlotPresent(drive, JournalFiles[0]) || SlotPresent(drive, JournalFiles[1]);
}

std::optional<JournalSlot> ReadJournal(const platform::Drive& drive) {
    std::optional<JournalSlot> newest;
    for (int i = 0; i < 2; ++i) {
        if (!SlotIsRegularFile(drive, JournalFiles[i])) continue;  // a link or a FIFO holds no record
        std::optional<JournalSlot> s = Unframe(i, platform::readFile(drive, JournalFiles[i]));
        if (s && (!newest || s->sequence > newest->sequence)) newest = std::move(s);
    }
    return newest;
}

void RemoveJournal(const platform::Drive& drive) {
    for (const std::string& logical : JournalFiles) {
        const std::string host = drive.hostPath(logical).string();
        ::unlink((host + kFreshSuffix).c_str());  // left by a kill while the slot was made
        if (::unlink(host.c_str()) != 0 && errno != ENOENT) fail(logical, errno);
    }
}

void SetJournalAside(const platform::Drive& drive) {
    for (const std::string& logical : JournalFiles) {
        if (!SlotPresent(drive, logical)) continue;
        if (::rename(drive.hostPath(logical).c_str(),
                     drive.hostPath(logical + DamagedJournalSuffix).c_str()) != 0)
            fail(logical, errno);
    }
}

void RemoveOldDamagedJournals(const platform::Drive& drive, std::filesystem::file_time_type now) {
    for (const std::string& logical : JournalFiles) {
        const std::filesystem::path host = drive.hostPath(logical + DamagedJournalSuffix);
        std::error_code ec;
        const std::filesystem::file_time_type written = std::filesystem::last_write_time(host, ec);
        if (!ec && now - written > DamagedJournalKeptFor) std::filesystem::remove(host, ec);
    }
}

namespace {

// What makes the examination modified: the record but for the picture, which matters only with an answer
// being typed on it, so that moving between pictures is no change.
std::string Substance(JournalRecord r) {
    if (!r.answer) r.picture = 1;
    return FormatJournal(r);
}

}  // namespace

void ExaminationJournal::start(const JournalRecord& baseline, std::uint64_t lastSequence) {
    started_ = true;
    sequence_ = std::max(sequence_, lastSequence);
    modified_ = false;
    baseline_ = Substance(baseline);
    written_.clear();
}

void ExaminationJournal::changed(const platform::Drive& drive, const JournalRecord& now) {
    if (!started_) return;
    if (!modified_ && Substance(now) == baseline_) return;
    const std::string record = FormatJournal(now);
    if (modified_ && record == written_) return;
    modified_ = true;
    written_.clear();  // until a write succeeds, the journal may hold anything older
    try {
        WriteJournalSlot(drive, {1 - slot_, sequence_ + 1, record});
    } catch (const platform::FileError&) {
        if (std::exchange(failing_, true)) return;  // said already: not at every keystroke
        throw;
    }
    failing_ = false;
    slot_ = 1 - slot_;
    ++sequence_;
    written_ = record;
}

void ExaminationJournal::clean(const platform::Drive& drive, const JournalRecord& now) {
    modified_ = false;
    baseline_ = Substance(now);
    written_.clear();
    if (started_) RemoveJournal(drive);
}

void ExaminationJournal::restored(const JournalSlot& newest) {
    started_ = true;
    modified_ = true;
    slot_ = newest.slot;
    sequence_ = std::max(sequence_, newest.sequence);
    written_ = newest.record;
}

void ExaminationJournal::close(const platform::Drive& drive) {
    if (!started_) return;  // a journal left by a crash waits for its question
    started_ = false;
    RemoveJournal(drive);
}

}  // namespace fkt
