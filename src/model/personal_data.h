#pragma once

#include <string>

namespace fkt {

enum class Sex { Male, Female };

// The subject's personal data, texts in code page 1250 exactly as typed.
struct PersonalData {
    std::string name;
    std::string code;
    std::string birthDate;
    std::string schooling;
    std::string examDate;
    std::string examiner;
    Sex sex = Sex::Male;

    bool operator==(const PersonalData&) const = default;
};

}  // namespace fkt
