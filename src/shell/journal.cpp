#include "shell/journal.h"

#include <fcntl.h>
#include <unistd.h>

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

[[noreturn]] void fail(int e) {
    throw platform::FileError::fromErrno(JournalFile, e);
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

void WriteJournal(const platform::Drive& drive, std::string_view bytes) {
    const std::string host = drive.hostPath(JournalFile).string();
    const std::string temp = host + ".uj";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) fail(errno);
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            fail(e);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::close(fd) != 0 || ::rename(temp.c_str(), host.c_str()) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        fail(e);
    }
}

std::optional<std::string> ReadJournal(const platform::Drive& drive) {
    if (!platform::fileExists(drive, JournalFile)) return std::nullopt;
    return platform::readFile(drive, JournalFile);
}

void RemoveJournal(const platform::Drive& drive) {
    if (::unlink(drive.hostPath(JournalFile).c_str()) != 0 && errno != ENOENT) fail(errno);
}

void ExaminationJournal::start(std::string baseline) {
    started_ = true;
    modified_ = false;
    baseline_ = std::move(baseline);
    written_.clear();
}

void ExaminationJournal::changed(const platform::Drive& drive, const std::string& record) {
    if (!started_) return;
    if (modified_ ? record == written_ : record == baseline_) return;
    modified_ = true;
    written_.clear();  // until a write succeeds, the journal may hold anything older
    try {
        WriteJournal(drive, record);
    } catch (const platform::FileError&) {
        if (std::exchange(failing_, true)) return;  // said already: not at every keystroke
        throw;
    }
    failing_ = false;
    written_ = record;
}

void ExaminationJournal::clean(const platform::Drive& drive, std::string record) {
    modified_ = false;
    baseline_ = std::move(record);
    written_.clear();
    if (started_) RemoveJournal(drive);
}

void ExaminationJournal::restored(std::string record) {
    started_ = true;
    modified_ = true;
    written_ = std::move(record);
}

void ExaminationJournal::close(const platform::Drive& drive) {
    if (!started_) return;  // a journal left by a crash waits for its question
    started_ = false;
    RemoveJournal(drive);
}

}  // namespace fkt
