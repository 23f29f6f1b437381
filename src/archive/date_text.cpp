#include "archive/date_text.h"

#include <string>
#include <vector>

#include "archive/fold.h"

namespace fkt::archive {
namespace {

// The folded Hungarian month names; a name is recognised by a prefix of at least three letters.
constexpr std::string_view kMonths[] = {"januar",     "februar", "marcius",  "aprilis",
                                        "majus",      "junius",  "julius",   "augusztus",
                                        "szeptember", "oktober", "november", "december"};

int MonthByName(std::string_view word) {
    if (word.size() < 3) return 0;
    for (int m = 0; m < 12; ++m)
        if (kMonths[m].starts_with(word)) return m + 1;
    return 0;
}

bool IsSeparator(char c) {
    return c == '.' || c == '-' || c == '/' || c == ' ';
}

struct Token {
    std::string text;
    bool digits;
};

// The text as numbers and words, parted by runs of separators; empty on any other character or on a number
// and a word that touch.
std::optional<std::vector<Token>> Tokens(std::string_view text) {
    const std::string folded = FoldText(text);
    std::vector<Token> tokens;
    bool parted = true;
    for (char c : folded) {
        if (IsSeparator(c)) {
            parted = true;
            continue;
        }
        const bool digit = c >= '0' && c <= '9';
        if (!digit && !(c >= 'a' && c <= 'z')) return std::nullopt;
        if (!parted && !tokens.empty() && tokens.back().digits == digit) {
            tokens.back().text += c;
            continue;
        }
        if (!parted) return std::nullopt;
        tokens.push_back({std::string(1, c), digit});
        parted = false;
    }
    return tokens;
}

std::optional<int> Number(const Token& t, std::size_t minDigits, std::size_t maxDigits) {
    if (!t.digits || t.text.size() < minDigits || t.text.size() > maxDigits) return std::nullopt;
    return std::stoi(t.text);
}

}  // namespace

std::optional<CalendarDate> ParseDateText(std::string_view text) {
    const std::optional<std::vector<Token>> tokens = Tokens(text);
    if (!tokens || tokens->size() != 3) return std::nullopt;
    const std::vector<Token>& t = *tokens;
    const std::optional<int> year = Number(t[0], 4, 4);
    const std::optional<int> day = Number(t[2], 1, 2);
    const int month = t[1].digits ? Number(t[1], 1, 2).value_or(0) : MonthByName(t[1].text);
    // "0240" is no year of an examination.
    if (!year || *year < 1000 || !day || month < 1 || month > 12 || *day < 1 ||
        *day > DaysInMonth(*year, month))
        return std::nullopt;
    return CalendarDate{*year, month, *day};
}

}  // namespace fkt::archive
