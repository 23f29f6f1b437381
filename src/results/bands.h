#pragma once
// The bands of a T-score: its word, its column in the band tables of the results sheet, and the qualifier
// of a band word.

#include <optional>
#include <string>
#include <string_view>

namespace fkt {

// Below 40 "alacsony", 40..60 "norm.", 61..70 "emelkedett", 71..100 "magas", above 100 empty.
std::string BandWord(int t);

// Below 40 column 1, 40..60 column 2, 61..69 column 3, 70..100 column 4, above 100 none. 70 thus stands in
// column 4 although its word is "emelkedett".
std::optional<int> BandColumn(int t);

// "magas" and "emelkedett" give "fokozott", "norm." "átlagos", "alacsony" "alacsony" (code page 1250); any
// other text, such as the empty word above 100, gives the empty text.
std::string Qualifier(std::string_view bandWord);

}  // namespace fkt
