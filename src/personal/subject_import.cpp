/*
 * Each field is looked up by its own pass over the lines, so their order is free and a missing key
 * leaves its text empty.
 */
#include "personal/subject_import.h"

#include "platform/cp1250.h"

namespace fkt {

std::string ImportValue(const platform::Lines& lines, std::string_view key) {
    for (const std::string& line : lines) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || std::string_view(line).substr(0, equals) != key) continue;
        // Searching from the end keeps semicolons inside a value: "név=A;B;" gives "A;B".
        const std::size_t semicolon = line.rfind(';');
        if (semicolon == std::string::npos || semicolon < equals) return {};
        return line.substr(equals + 1, semicolon - equals - 1);
    }
    return {};
}

SubjectImport ParseSubjectImport(const platform::Lines& lines) {
    SubjectImport s;
    s.code = ImportValue(lines, hu("kód"));
    s.name = ImportValue(lines, hu("név"));
    s.birthDate = ImportValue(lines, hu("szül"));
    s.sex = ImportValue(lines, "nem") == "1" ? Sex::Male : Sex::Female;
    return s;
}

}  // namespace fkt
