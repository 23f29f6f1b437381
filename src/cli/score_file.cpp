/*
 * Scores examination files and writes the figures as export lines or JSON objects. Scorer::Score
 * parses the bytes into file_, counts the score against the key and the sex, and leaves the
 * figures in score_, from which grid and the two line writers take them; they therefore belong
 * after a Score that returned true. The text helpers share one UTF-8 check, so that malformed
 * bytes and control characters are treated alike in JSON and in messages. FileReader supplies the
 * bytes, as a view into a buffer that its next call may overwrite.
 */
#include "cli/score_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>

#include "cli/profile_fields.h"
#include "marking/exam_file.h"
#include "marking/export.h"
#include "platform/cp1250.h"
#include "results/scoring.h"

namespace fkt::cli {
namespace {

// 6 + 24 = 30 lines.
constexpr int kHeadLines = 6 + kPictureCount;  // the personal lines and the MarkLines

// Begins with a comma, so it fits every member of an object but the first, and writes the name
// unescaped, so the name must need no escaping.
void AppendKey(std::string& out, std::string_view name) {
    out += ",\"";
    out += name;
    out += "\":";
}

// The length of the well-formed UTF-8 sequence that starts at s[i], or 0 (overlong forms, surrogates and
// code points above U+10FFFF are not well formed).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
    // i must be inside s. An ASCII byte also gives 0, so callers deal with bytes below 0x80
    // themselves.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so the two-byte leads start at 0xC2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After these leads the second byte has a narrower range: 0xE0 and 0xF0 would otherwise
        // allow overlong forms, 0xED surrogates and 0xF4 code points above U+10FFFF.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The length is tested first, so a sequence cut off by the end of the text is refused before
    // its missing bytes are read.
    if (s.size() - i < length || byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    return length;
}

// \u00XX for a code point below U+0100.
void AppendUnicodeEscape(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u00";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}

}  // namespace

// to_chars leaves the buffer's content unspecified when the value does not fit; the empty range
// then appends nothing.
void AppendScore(std::string& out, double value) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    out.append(text, ec == std::errc() ? end : text);
}

void AppendInteger(std::string& out, unsigned value) {
    char text[16];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    out.append(text, ec == std::errc() ? end : text);
}

// When parsing fails, score_ is left as it was, with the figures of an earlier file, so the result
// must be tested before score() is used.
bool Scorer::Score(std::string_view bytes) {
    // The whole file is checked, so that a file the program refuses is refused here too.
    const Reading reading = keeps_ == Keeps::Marks ? Reading::WithoutAnswers : Reading::Counts;
    if (!ParseExaminationFile(bytes, file_, &fault_, reading)) return false;
    const CountedMarks& marks = file_.counted;

    FileScore& s = score_;
    s.name = file_.personal.name;
    s.sex = file_.personal.sex;
    const ExaminationScore score = ScoreExamination(marks, countedKeys_, s.sex);
    s.gcr = score.gcr.figures;
    s.gcrPoints = score.gcr.points;
    s.profile = score.profile;
    s.markedPictures = score.markedPictures;
    s.unusualPictures = file_.unusualPictures;
    return true;
}

// Marks come from file_ and points from score_. Pictures count from 1 in the grid and from 0 in
// the arrays, hence p - 1.
MarkingGrid Scorer::grid() const {
    if (keeps_ != Keeps::Marks) throw std::logic_error("Scorer::grid: the scorer keeps no marks");
    MarkingGrid grid;
    for (int p = 1; p <= kPictureCount; ++p) {
        for (int c = 0; c < 4; ++c) grid.setCell(MarkColumn::OD + c, p, file_.marks[p - 1][c]);
        grid.setCell(MarkColumn::GcrPoints, p, std::string(score_.gcrPoints[p - 1]));
    }
    return grid;
}

// Counts line ends up to the thirtieth and returns a view into bytes, including that line end.
std::string_view ExaminationHead(std::string_view bytes) {
    int lines = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        // Steps over the LF of a CR LF pair, so that the pair counts as one line end and is not
        // split at the cut.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        if (++lines == kHeadLines) return bytes.substr(0, i + 1);
    }
    return bytes;
}

std::string CodeFromHostPath(std::string_view hostPath) {
    std::string path = platform::utf8ToCp1250(hostPath);
    std::replace(path.begin(), path.end(), '/', '\\');
    return CodeFromFileName(path);
}

// The qualified name selects the outer namespace's function, which takes the name, the profile and
// the GCR figures and not a scorer.
void AppendExportLine(std::string& out, const Scorer& scorer) {
    const FileScore& score = scorer.score();
    fkt::AppendExportLine(out, score.name, ExportedProfile(score.markedPictures, score.profile), score.gcr);
    out += "\r\n";
}

// Builds the object by hand in a fixed order of keys. Texts in code page 1250 are converted to
// UTF-8 before they are escaped.
void AppendJsonLine(std::string& out, std::string_view file, const Scorer& scorer) {
    const FileScore& score = scorer.score();
    const ScoreProfile& p = score.profile;
    out += "{\"file\":";
    AppendJsonString(out, file);
    AppendKey(out, "code");
    AppendJsonString(out, platform::cp1250ToUtf8(CodeFromHostPath(file)));
    AppendKey(out, "name");
    AppendJsonString(out, platform::cp1250ToUtf8(score.name));
    AppendKey(out, "sex");
    out += score.sex == Sex::Male ? "\"male\"" : "\"female\"";
    AppendKey(out, "AnswerCount");
    AppendInteger(out, p.AnswerCount);
    AppendKey(out, "MarkedPictures");
    AppendInteger(out, unsigned(score.markedPictures));
    // The spans give both tables one type, so a single loop can run over them.
    for (const auto& fields : {std::span<const ScoreField>(kRawScores), std::span<const ScoreField>(kSums)})
        for (const ScoreField& f : fields) {
            AppendKey(out, f.name);
            AppendScore(out, p.*f.field);
        }
    for (const ByteField& f : kPercentages) {
        AppendKey(out, f.name);
        AppendInteger(out, p.*f.field);
    }
    for (const ByteField& f : kTScores) {
        AppendKey(out, f.name);
        if (score.markedPictures == 0)
            out += "null";  // no results without a single mark
        else
            AppendInteger(out, p.*f.field);
    }
    AppendKey(out, "GcrPoints");
    // The first element is preceded by the bracket and the others by a comma; this works because
    // the array has a fixed, nonzero length.
    char separator = '[';
    for (const std::string_view points : score.gcrPoints) {
        out += separator;
        AppendJsonString(out, points);
        separator = ',';
    }
    out += ']';
    AppendKey(out, "GcrTotal");
    AppendScore(out, score.gcr.GcrTotal);
    AppendKey(out, "GcrTScore");
    if (score.gcr.GcrTScore)
        AppendInteger(out, *score.gcr.GcrTScore);
    else
        out += "null";
    out += "}\n";
}

// Each turn of the loop consumes one ASCII byte, one malformed byte or one whole multi-byte
// sequence, so i never stops inside a valid character.
void AppendJsonString(std::string& out, std::string_view utf8) {
    out += '"';
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x80) {
            const std::size_t length = Utf8SequenceLength(utf8, i);
            if (length == 0) {
                // U+FFFD in UTF-8. Only one byte is skipped, so a truncated sequence such as E2 82
                // before "A" gives two replacement characters and keeps the "A".
                out += "\xEF\xBF\xBD";
                ++i;
            } else if (c == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) {
                AppendUnicodeEscape(out, static_cast<unsigned char>(utf8[i + 1]));  // U+0080 to U+009F
                i += length;
            } else {
                out.append(utf8.substr(i, length));
                i += length;
            }
            continue;
        }
        ++i;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F)
                    AppendUnicodeEscape(out, c);
                else
                    out += static_cast<char>(c);
        }
    }
    out += '"';
}

// A replaced byte grows to three, so the reserved size is a first guess and not a bound.
std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length =
            static_cast<unsigned char>(text[i]) < 0x80 ? 1 : Utf8SequenceLength(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

// Validating first guarantees that 0xC2 has a byte after it. A two-byte control character becomes
// a single "?": "a", LF, "b", C2 85 gives "a?b?".
std::string PrintableUtf8(std::string_view text) {
    const std::string valid = ValidUtf8(text);
    std::string out;
    out.reserve(valid.size());
    for (std::size_t i = 0; i < valid.size(); ++i) {
        const auto c = static_cast<unsigned char>(valid[i]);
        if (c == 0xC2 && static_cast<unsigned char>(valid[i + 1]) < 0xA0) {  // U+0080 to U+009F
            out += '?';
            ++i;
        } else {
            out += c < 0x20 || c == 0x7F ? '?' : valid[i];
        }
    }
    return out;
}

// Expects well-formed UTF-8, where 0xC2 can only be a lead byte. At the end of the text next is 0,
// which fails the range test.
void EscapeC1Controls(std::string& json) {
    std::string out;
    out.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        const auto c = static_cast<unsigned char>(json[i]);
        const auto next = i + 1 < json.size() ? static_cast<unsigned char>(json[i + 1]) : 0;
        if (c == 0x7F) {
            AppendUnicodeEscape(out, c);
        } else if (c == 0xC2 && next >= 0x80 && next < 0xA0) {
            AppendUnicodeEscape(out, next);
            ++i;
        } else {
            out += json[i];
        }
    }
    json = std::move(out);
}

// This overload and the errno one go through a FileError with an empty path, so the wording is
// made in one place.
std::string SystemReason(platform::FileError::Reason reason) {
    return SystemReason(platform::FileError("", reason));
}

std::string SystemReason(int error) {
    return SystemReason(platform::FileError::fromErrno("", error));
}

std::string SystemReason(const platform::FileError& error) {
    // what() is the reason, ": " and the path, which the caller names itself.
    std::string_view text = error.what();
    if (const std::string path = ": " + error.path(); text.ends_with(path)) text.remove_suffix(path.size());
    std::string reason = platform::cp1250ToUtf8(text);
    if (!reason.empty())
        reason.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(reason.front())));
    return reason;
}

// keep must exceed neither the old nor the new capacity. The copy is skipped for 0 because buffer_
// may still be null. Views into the old buffer become invalid.
void FileReader::Grow(std::size_t capacity, std::size_t keep) {
    auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
    if (keep != 0) std::memcpy(bigger.get(), buffer_.get(), keep);
    buffer_ = std::move(bigger);
    capacity_ = capacity;
}

// Leaves bytes untouched on failure; the returned text alone tells the two outcomes apart.
std::string FileReader::Read(const char* path, std::size_t limit, std::string_view& bytes) {
    const auto tooLarge = [limit] {
        // The larger unit is tried first, since a whole number of MiB is also one of KiB: 1048576
        // reads as 1 MiB, 65536 as 64 KiB.
        if (limit % (std::size_t(1) << 20) == 0) return "nagyobb " + std::to_string(limit >> 20) + " MiB-nál";
        if (limit % (std::size_t(1) << 10) == 0) return "nagyobb " + std::to_string(limit >> 10) + " KiB-nál";
        return "nagyobb " + std::to_string(limit) + " bájtnál";
    };
    const auto kind = [](const struct stat& st) -> std::string {
        if (S_ISDIR(st.st_mode)) return SystemReason(EISDIR);
        if (!S_ISREG(st.st_mode)) return SystemReason(platform::FileError::Reason::NotARegularFile);
        return {};
    };
    // O_NONBLOCK: opening a named pipe returns at once instead of waiting for a writer; fstat then refuses
    // it, and everything else that is not a regular file, before anything is read.
    struct stat st {};
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return SystemReason(errno);
    // The reason is built before close runs, so close cannot change the errno it is made from.
    const auto failed = [fd](std::string reason) {
        ::close(fd);
        return reason;
    };
    if (::fstat(fd, &st) != 0) return failed(SystemReason(errno));
    if (std::string reason = kind(st); !reason.empty()) return failed(reason);
    const auto expected = static_cast<std::size_t>(st.st_size);
    if (expected > limit) return failed(tooLarge());

    // Room for one byte more than the file's size: a read that returns exactly the size has reached the end,
    // so one call takes the whole file. A file that grew, or one whose size the system gives as 0 (/proc),
    // reads on to its end or to one byte beyond the limit.
    if (capacity_ <= expected)
        Grow(std::min(std::max<std::size_t>({expected + 1, 2 * capacity_, 64 * 1024}), limit + 1), 0);
    std::size_t size = 0;
    for (;;) {
        // The buffer can hold more than the limit, so a read may pass it; that extra byte is what
        // reveals a file that is too large.
        if (size > limit) return failed(tooLarge());
        // Here size is at most the limit, so limit + 1 always adds room. Without it read would be
        // asked for 0 bytes, return 0 and look like the end of the file.
        if (size == capacity_) Grow(std::min(2 * capacity_, limit + 1), size);
        const ssize_t n = ::read(fd, buffer_.get() + size, capacity_ - size);
        if (n < 0) {
            // A signal interrupted the call before it read anything, so it is simply repeated.
            if (errno == EINTR) continue;
            return failed(SystemReason(errno));
        }
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
        // Saves the extra read that would return 0. With an expected size of 0 this never holds,
        // and the loop ends at n == 0.
        if (size == expected) break;
    }
    ::close(fd);
    bytes = std::string_view(buffer_.get(), size);
    return {};
}

}  // namespace fkt::cli
