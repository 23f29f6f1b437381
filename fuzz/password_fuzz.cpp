// The password store's line 20 on any bytes: a hashed record accepted costs at most twice the memory and four
// times the work of a record the program writes, and after a change the new record reads back from the line
// as written, whatever the line held before (no hash is computed here: the new record is a fixed one).
#include <charconv>
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "shell/password.h"

namespace {

constexpr std::string_view kNewRecord =
    "$argon2id$v=19$m=19456,t=2,p=1$6N9id8xNlY220VYbRT9L1A$T4L7ba+Da7nK/801nmu2qk4/iePY6f71awy8P9JU/dw";

unsigned long long parameter(std::string_view record, std::string_view name) {
    const std::size_t at = record.find(name);
    FUZZ_CHECK(at != std::string_view::npos);
    unsigned long long v = 0;
    std::from_chars(record.data() + at + name.size(), record.data() + record.size(), v);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    if (auto p = fkt::ProgramPassword::FromLine(line)) {
        if (p->IsPlain()) {
            FUZZ_CHECK(p->Matches(p->Record()));
        } else {
            const unsigned long long m = parameter(p->Record(), "$m="), t = parameter(p->Record(), ",t=");
            FUZZ_CHECK(m >= 8 && m <= 2 * 19456 && t >= 1 && m * t <= 4 * 19456 * 2);
        }
    }
    const std::string changed = fkt::ReplacePasswordRecord(line, kNewRecord);
    const auto p = fkt::ProgramPassword::FromLine(changed);
    FUZZ_CHECK(p && !p->IsPlain() && p->Record() == kNewRecord);
    std::string head(line.substr(0, fkt::kPasswordColumn - 1));
    head.resize(fkt::kPasswordColumn - 1, ' ');
    FUZZ_CHECK(changed.compare(0, head.size(), head) == 0);  // columns 1..20 are kept
    return 0;
}
