/*
 * Matches typed letters in pairs against the code table, holding the first letter between calls.
 */
#include "marking/mark_keys.h"

#include <string>

#include "model/mark_code.h"

namespace fkt {
namespace {

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool BeginsACode(char c) {
    for (const MarkCode& m : kMarkCodes)
        if (m.code[0] == c) return true;
    return false;
}

}  // namespace

int MarkKeys::type(char typed) {
    const char c = Upper(typed);
    if (first_ != 0) {
        const char pair[] = {first_, c};
        // Cleared before the lookup: a completed code leaves nothing pending, and after a failed
        // pair this letter may itself begin one.
        first_ = 0;
        if (const int number = MarkCodeNumber(std::string_view(pair, 2))) return number;
    }
    if (!BeginsACode(c)) return NoCode;
    first_ = c;
    return Waiting;
}

}  // namespace fkt
