#include "archive/fold.h"

#include <algorithm>
#include <array>

#include "platform/cp1250.h"

namespace fkt::archive {
namespace {

// The letters of the code page beyond ASCII, grouped by the letter they fold to.
struct AccentGroup {
    const char* letters;  // UTF-8
    char base;
};
constexpr AccentGroup kAccentGroups[] = {
    {"ÁÂĂÄĄáâăäą", 'a'}, {"ĆÇČćçč", 'c'},   {"ĎĐďđ", 'd'},     {"ÉĘËĚéęëě", 'e'}, {"ÍÎíî", 'i'},
    {"ĹĽŁĺľł", 'l'},     {"ŃŇńň", 'n'},     {"ÓÔŐÖóôőö", 'o'}, {"ŔŘŕř", 'r'},     {"ŚŠŞśšş", 's'},
    {"ŤŢťţ", 't'},       {"ŮÚŰÜůúűü", 'u'}, {"Ýý", 'y'},       {"ŹŽŻźžż", 'z'},   {"µ", 'u'},
};
constexpr unsigned char kSharpS = 0xDF;  // ß, the one letter that folds to two

// What each byte folds to: a letter, or 0 for a byte that is no letter and stays as it is.
std::array<char, 256> MakeFoldTable() {
    std::array<char, 256> table{};
    for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<char>(c);
    for (int c = 'A'; c <= 'Z'; ++c) table[c] = static_cast<char>(c - 'A' + 'a');
    for (const AccentGroup& group : kAccentGroups)
        for (char byte : platform::utf8ToCp1250(group.letters))
            table[static_cast<unsigned char>(byte)] = group.base;
    table[kSharpS] = 's';
    return table;
}

const std::array<char, 256>& FoldTable() {
    static const std::array<char, 256> table = MakeFoldTable();
    return table;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string FoldText(std::string_view text) {
    const std::array<char, 256>& table = FoldTable();
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == kSharpS)
            out += "ss";
        else
            out += table[byte] ? table[byte] : c;
    }
    return out;
}

void AppendFoldedWords(std::string_view text, std::string& joined) {
    const std::array<char, 256>& table = FoldTable();
    bool inWord = false;
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        const char folded = table[byte] ? table[byte] : IsDigit(c) ? c : '\0';
        if (!folded) {
            inWord = false;
            continue;
        }
        if (!inWord && !joined.empty()) joined += ' ';
        inWord = true;
        joined += folded;
        if (byte == kSharpS) joined += 's';  // ß folds to two
    }
}

std::vector<std::string> FoldedWords(std::string_view text) {
    std::string joined;
    AppendFoldedWords(text, joined);
    std::vector<std::string> words;
    ForEachJoinedWord(joined, [&](std::string_view w) { words.emplace_back(w); });
    return words;
}

std::string JoinWords(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) {
        if (!out.empty()) out += ' ';
        out += w;
    }
    return out;
}

namespace {

// FNV-1a over the words, each ended by a byte no word holds.
class WordsHash {
public:
    void add(std::string_view bytes) {
        for (char c : bytes) {
            hash_ ^= static_cast<unsigned char>(c);
            hash_ *= 1099511628211ull;
        }
    }
    std::int64_t value() const { return static_cast<std::int64_t>(hash_); }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace

std::int64_t WordsFingerprint(const std::vector<std::string>& words) {
    WordsHash hash;
    for (const std::string& w : words) {
        hash.add(w);
        hash.add(" ");
    }
    return hash.value();
}

std::int64_t JoinedWordsFingerprint(std::string_view joined) {
    WordsHash hash;
    if (joined.empty()) return hash.value();
    hash.add(joined);
    hash.add(" ");
    return hash.value();
}

namespace {

std::string QuotedWords(const std::vector<std::string>& words, std::size_t maxWords, const char* op) {
    std::vector<std::string> distinct;
    for (const std::string& w : words) {
        if (distinct.size() == maxWords) break;
        if (std::find(distinct.begin(), distinct.end(), w) == distinct.end()) distinct.push_back(w);
    }
    std::string query;
    for (const std::string& w : distinct) {
        if (!query.empty()) query += op;
        // A word holds only a..z and 0..9; quoting still keeps a word such as "or" or "not" a word, never an
        // operator.
        query += '"' + w + '"';
    }
    return query;
}

}  // namespace

std::string AnyOfQuery(const std::vector<std::string>& words, std::size_t maxWords) {
    return QuotedWords(words, maxWords, " OR ");
}

std::string AllOfQuery(const std::vector<std::string>& words, std::size_t maxWords) {
    return QuotedWords(words, maxWords, " AND ");
}

}  // namespace fkt::archive
