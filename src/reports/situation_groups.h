#pragma once
// The three fixed groups of situations of the qualitative analysis, each with its socially desirable marks,
// its text and the marks given to its pictures.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "model/marking_grid.h"
#include "model/paths.h"

namespace fkt {

struct SituationGroup {
    std::string_view box;         // the group box's object name
    std::string_view caption;     // UTF-8, as in the source
    std::string_view tabSet;      // the tab set's object name
    std::vector<int> pictures;    // ascending; tab n shows pictures[n]
    std::string_view desirable;   // UTF-8
    std::string textFile;         // logical path
    std::string_view marksField;  // the marks field's object name, also its text before the first activation
};

// Top, middle, bottom.
extern const std::array<SituationGroup, 3> kSituationGroups;

inline const std::string GeneralAnalysisText = paths::HelpFolder + "Min_alt.txt";

// Every non-empty cell of columns 1..4 of the group's pictures, in picture order, each followed by ",".
std::string GroupMarks(const MarkingGrid& marks, const SituationGroup& group);

}  // namespace fkt
