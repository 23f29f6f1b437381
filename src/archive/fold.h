#pragma once
// Searching without regard to letter case and accents: "kovacs" finds "Kovács". Texts are code page 1250.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fkt::archive {

// Every letter in lower case without its accent (Á, á, Ä → a; Ő, ő, Ö → o; Ű, ű, Ü → u; Ł → l; ß → ss);
// every other byte unchanged, so a substring of a text folds to a substring of the folded text.
std::string FoldText(std::string_view cp1250);

// The words of a text: its runs of letters and digits, folded ("Nem baj, ő tehet róla!" gives nem, baj, o,
// tehet, rola). Only the ASCII letters a..z and the digits remain in them.
std::vector<std::string> FoldedWords(std::string_view cp1250);

// The words joined by single spaces, as the full-text index holds an answer.
std::string JoinWords(const std::vector<std::string>& words);

// The words of a text as FoldedWords gives them, added to joined as JoinWords joins them (a space also
// between joined's last word and the text's first): the words of many texts in one buffer, without a string
// for each word.
void AppendFoldedWords(std::string_view cp1250, std::string& joined);

// Calls each(word) for each word of words joined as JoinWords joins them (none for an empty text).
template <class Each>
void ForEachJoinedWord(std::string_view joined, Each&& each) {
    for (std::size_t start = 0; start < joined.size();) {
        const std::size_t space = joined.find(' ', start);
        const std::size_t end = space == std::string_view::npos ? joined.size() : space;
        each(joined.substr(start, end - start));
        start = end + 1;
    }
}

// A 64-bit fingerprint of a sequence of words: two answers with the same words in the same order (whatever
// their case, accents and punctuation) have the same one.
std::int64_t WordsFingerprint(const std::vector<std::string>& words);
// The same of words joined as JoinWords joins them: JoinedWordsFingerprint(JoinWords(w)) ==
// WordsFingerprint(w) for words without spaces.
std::int64_t JoinedWordsFingerprint(std::string_view joined);

// An FTS5 query that matches a document holding any of the words: each distinct word as a quoted string,
// joined by OR, at most maxWords of them. Empty when there are no words. The words are those of FoldedWords,
// so no character of the user's text can change what the query means.
std::string AnyOfQuery(const std::vector<std::string>& words, std::size_t maxWords = 32);
// The same for a document holding all of the words: joined by AND.
std::string AllOfQuery(const std::vector<std::string>& words, std::size_t maxWords = 32);

}  // namespace fkt::archive
