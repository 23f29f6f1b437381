#include "platform/owner_note.h"

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>
#include <fstream>

namespace fkt::platform {
namespace {

constexpr std::string_view kHeader = "FKT";

std::string BootId() {
    std::string id;
    std::ifstream("/proc/sys/kernel/random/boot_id") >> id;
    return id;
}

std::string UserName() {
    if (const passwd* pw = ::getpwuid(::geteuid())) return pw->pw_name;
    return std::to_string(::geteuid());
}

template <class Number>
bool ParseNumber(std::string_view text, Number& into) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), into);
    return error == std::errc() && end == text.data() + text.size();
}

// A value as it may stand in the note: one line of printable bytes.
std::string OneLine(std::string value) {
    for (char& c : value)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return value;
}

}  // namespace

OwnerNote NoteOfThisProcess() {
    OwnerNote note;
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) note.host = host;
    note.bootId = BootId();
    note.pid = ::getpid();
    note.user = UserName();
    note.since = std::time(nullptr);
    return note;
}

std::string FormatNote(const OwnerNote& note) {
    return std::string(kHeader) + "\nhost=" + OneLine(note.host) + "\nboot=" + OneLine(note.bootId) +
           "\npid=" + std::to_string(note.pid) + "\nuser=" + OneLine(note.user) +
           "\nsince=" + std::to_string(note.since) + "\n\n";
}

std::optional<OwnerNote> ParseNote(std::string_view text) {
    OwnerNote note;
    bool headed = false, hosted = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) break;  // a line cut short: a note being rewritten ends here
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (!headed) {
            if (line != kHeader) return std::nullopt;
            headed = true;
            continue;
        }
        if (line.empty()) break;  // the end of the note; what follows is left of a longer earlier one
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "host") {
            note.host = OneLine(std::string(value));
            hosted = !value.empty();
        } else if (key == "boot") {
            note.bootId = OneLine(std::string(value));
        } else if (key == "user") {
            note.user = OneLine(std::string(value));
        } else if ((key == "pid" && !ParseNumber(value, note.pid)) ||
                   (key == "since" && !ParseNumber(value, note.since))) {
            return std::nullopt;
        }
    }
    if (!hosted) return std::nullopt;
    return note;
}

NoteVerdict JudgeNote(const std::optional<OwnerNote>& found, std::chrono::seconds age, const OwnerNote& self,
                      bool (*processRuns)(long pid)) {
    if (!found) return NoteVerdict::Free;
    const bool fresh = age < kNoteLifetime;
    if (found->host == self.host && found->bootId == self.bootId) {
        // This computer knows its own processes: one that ended (a crash, a kill) left the drive free, and
        // a restarted program finds its own note. A process of that id that runs but stopped renewing is
        // perhaps another program that got the id: asked about, as a stale note is.
        if (found->pid == self.pid || found->pid <= 0 || !processRuns(found->pid)) return NoteVerdict::Free;
        return fresh ? NoteVerdict::InUseHereOtherPath : NoteVerdict::Abandoned;
    }
    return fresh ? NoteVerdict::InUseElsewhere : NoteVerdict::Abandoned;
}

bool ProcessRuns(long pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

}  // namespace fkt::platform
