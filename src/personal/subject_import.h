#pragma once
// The subject file that the sibling program leaves for a "_tannew" start: lines "key=value;" in code
// page 1250, with the keys "kód", "név", "szül" and "nem".

#include <string>
#include <string_view>

#include "model/personal_data.h"
#include "platform/text_file.h"

namespace fkt {

struct SubjectImport {
    std::string code;
    std::string name;
    std::string birthDate;
    Sex sex = Sex::Female;

    bool operator==(const SubjectImport&) const = default;
};

// The value of the first line whose text before its first "=" is key: the text between that "=" and the
// line's last ";" (empty without a ";" after the "="). Empty when no line has the key.
std::string ImportValue(const platform::Lines& lines, std::string_view key);

// "nem" "1" is male; any other value, the empty one included, is female.
SubjectImport ParseSubjectImport(const platform::Lines& lines);

}  // namespace fkt
