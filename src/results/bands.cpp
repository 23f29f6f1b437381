/*
 * Sorts a T-score into its band through ascending limits, where the first test that holds decides.
 */
#include "results/bands.h"

#include "platform/cp1250.h"

namespace fkt {

std::string BandWord(int t) {
    if (t < 40) return "alacsony";
    if (t <= 60) return "norm.";
    if (t <= 70) return "emelkedett";
    if (t <= 100) return "magas";
    return {};
}

std::optional<int> BandColumn(int t) {
    if (t < 40) return 1;
    if (t <= 60) return 2;
    if (t <= 69) return 3;
    if (t <= 100) return 4;
    return std::nullopt;
}

// Matches BandWord()'s spellings exactly, dot included, so both must change together: 65 gives
// "emelkedett", then "fokozott".
std::string Qualifier(std::string_view bandWord) {
    if (bandWord == "magas" || bandWord == "emelkedett") return "fokozott";
    if (bandWord == "norm.") return hu("átlagos");
    if (bandWord == "alacsony") return "alacsony";
    return {};
}

}  // namespace fkt
