/*
 * Turns research records into the bytes of an SPSS data file, built up in memory. SavBytes fills a
 * table of Variable entries, each pairing a column's metadata with a function that reads its value
 * from a record. It declares the columns to ReadStat from that table, then walks the same table
 * once for each record to write the rows. The label sets must exist before the entries that point
 * to them, and the columns before the first row. ReadStat's functions come from one table loaded
 * on first use, and Check turns its error codes into exceptions.
 */
#include "cli/sav.h"

#include <readstat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <variant>

#include "cli/profile_fields.h"
#include "personal/calendar_date.h"
#include "platform/loaded_library.h"

namespace fkt::cli {
namespace {

// ReadStat, loaded when the first .sav file is written (platform::LoadedLibrary). The functions keep their
// names.
#define FKT_READSTAT_FUNCTIONS(F)                 \
    F(readstat_writer_init)                       \
    F(readstat_writer_free)                       \
    F(readstat_set_data_writer)                   \
    F(readstat_writer_set_file_label)             \
    F(readstat_add_label_set)                     \
    F(readstat_label_double_value)                \
    F(readstat_add_variable)                      \
    F(readstat_variable_set_label)                \
    F(readstat_variable_set_format)               \
    F(readstat_variable_set_label_set)            \
    F(readstat_variable_set_measure)              \
    F(readstat_variable_add_missing_double_value) \
    F(readstat_begin_writing_sav)                 \
    F(readstat_begin_row)                         \
    F(readstat_insert_double_value)               \
    F(readstat_insert_string_value)               \
    F(readstat_insert_missing_value)              \
    F(readstat_end_row)                           \
    F(readstat_end_writing)                       \
    F(readstat_error_message)

// The macro list expands here into the members and in Load into their bindings, so a function
// added to the list is both declared and bound.
struct ReadStatLibrary {
    FKT_READSTAT_FUNCTIONS(FKT_LIBRARY_MEMBER)
};

// A failure to load or bind is rethrown as the same exception type with a Hungarian sentence
// around the original reason, so a caller needs only one handler.
ReadStatLibrary Load() {
    ReadStatLibrary table;
    try {
        const platform::LoadedLibrary library(FKT_READSTAT_SONAME);
        FKT_READSTAT_FUNCTIONS(FKT_LIBRARY_BIND)
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(
            std::string("az SPSS-fájlhoz kell a ReadStat könyvtár, de nem tölthető be (") + e.what() + ")");
    }
    return table;
}

// The static is initialised by the first call and shared by later ones. If Load throws, it stays
// uninitialised and the next call tries again.
const ReadStatLibrary& ReadStat() {
    static const ReadStatLibrary library = Load();
    return library;
}

// Looks the message up in the library itself, which must be loaded by then; an error code can only
// have come from it.
void Check(readstat_error_t error) {
    if (error != READSTAT_OK)
        throw std::runtime_error(std::string("a ReadStat nem írta meg az SPSS-fájlt: ") +
                                 ReadStat().readstat_error_message(error));
}

// The Hungarian names of the codes and the figures, by the part of the column's name after its prefix.
constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kFigureLabels{{
    {"EV", "EV (kifelé irányuló, akadálydomináns)"},
    {"IV", "IV (befelé irányuló, akadálydomináns)"},
    {"MV", "MV (impunitív, akadálydomináns)"},
    {"NE", "NE (kifelé irányuló, énvédő; az EE-vel együtt)"},
    {"EE", "EE (a vád agresszív tagadása)"},
    {"NI", "NI (befelé irányuló, énvédő; az II-vel együtt)"},
    {"II", "II (a hiba elismerése, a vétkesség tagadásával)"},
    {"NM", "NM (impunitív, énvédő)"},
    {"KE", "KE (kifelé irányuló, szükségletfenntartó)"},
    {"KI", "KI (befelé irányuló, szükségletfenntartó)"},
    {"KM", "KM (impunitív, szükségletfenntartó)"},
    {"OD", "Akadálydomináns reakciók (O-D)"},
    {"ED", "Énvédő reakciók (E-D)"},
    {"NP", "Szükségletfenntartó reakciók (N-P)"},
    {"EXP", "Kifelé irányuló agresszió (E)"},
    {"INP", "Befelé irányuló agresszió (I)"},
    {"IMP", "Az agresszió elkerülése (M)"},
    {"EE_II", "EE + II (védekezés a vád ellen)"},
}};

// Joins the Hungarian name of a figure and the kind of value: "OD" with "T-érték" gives
// "Akadálydomináns reakciók (O-D), T-érték". The figure must come without its prefix, which the
// callers cut off by length.
std::string FigureLabel(std::string_view figure, std::string_view what) {
    // The sums of the directions share the names of their T-scores.
    if (figure == "E") figure = "EXP";
    if (figure == "I") figure = "INP";
    if (figure == "M") figure = "IMP";
    for (const auto& [name, label] : kFigureLabels)
        if (name == figure) return std::string(label) + ", " + std::string(what);
    // Reached when a score field has a name that kFigureLabels lacks, so a new field needs an
    // entry there as well.
    throw std::logic_error("no label for the figure " + std::string(figure));
}

// A value of a case: a text, a number, or missing (system-missing).
using Value = std::variant<std::string, std::optional<double>>;

enum class Kind { Text, Number };

// One column of the file. The defaults suit a plain figure: a number on a scale, without value
// labels or a declared missing value.
struct Variable {
    std::string name, label;
    Kind kind = Kind::Number;
    const char* format = nullptr;  // for a number
    readstat_measure_t measure = READSTAT_MEASURE_SCALE;
    // Belongs to the ReadStat writer, so it is valid only while that writer lives.
    readstat_label_set_t* labels = nullptr;
    std::optional<double> missing;  // the declared missing value
    // Must return the alternative that kind announces: the width pass in SavBytes takes the string
    // out of a Text value, and std::get throws if it finds a number.
    std::function<Value(const ResearchRecord&)> value;
};

std::optional<double> YearValue(const std::string& text) {
    const std::string year = YearOf(text);
    if (year.empty()) return std::nullopt;
    return std::stod(year);
}

// SPSS keeps a date as seconds since its day 0, hence the factor of 86400: 2024.03.05. is day
// 161215 and is stored as 13928976000. A text that SpssDay refuses becomes system-missing.
std::optional<double> DateValue(const std::string& text) {
    const std::optional<long> day = SpssDay(text);
    if (!day) return std::nullopt;
    return double(*day) * 86400.0;
}

}  // namespace

// The upper bounds 60, 70 and 100 belong to the lower band: 39 gives 1, 40 and 60 give 2, 61 gives
// 3, 100 gives 4 and 101 gives 5.
int BandCode(int t) {
    if (t < 40) return 1;
    if (t <= 60) return 2;
    if (t <= 70) return 3;
    if (t <= 100) return 4;
    return 5;
}

// Reads year, month and day in turn, at being the position of the next unread character, then
// checks the day against the calendar and counts the days.
std::optional<long> SpssDay(std::string_view date) {
    std::array<int, 3> parts{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        while (i > 0 && at < date.size() && date[at] == ' ') ++at;
        const auto [end, ec] = std::from_chars(date.data() + at, date.data() + date.size(), parts[i]);
        const std::size_t digits = std::size_t(end - (date.data() + at));
        // The lengths are held to four characters for the year and one or two for the others, so
        // "24.3.5" is refused and "2024.3.5" is taken.
        if (ec != std::errc() || (i == 0 ? digits != 4 : digits < 1 || digits > 2)) return std::nullopt;
        at += digits;
        // The point may be absent only after the day, the last part.
        if (at < date.size() && date[at] == '.')
            ++at;
        else if (i < 2)
            return std::nullopt;
    }
    // Anything left after the day and its point, even a space, makes the text invalid.
    if (at != date.size()) return std::nullopt;
    const auto [year, month, day] = parts;
    // The month is tested first, so DaysInMonth is asked only about months 1 to 12.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    // Days from the civil date (the proleptic Gregorian calendar, which SPSS counts in).
    const auto daysFromCivil = [](long y, long m, long d) {
        // Years are counted from March, which puts the leap day at the end of the year; January
        // and February therefore belong to the year before.
        y -= m <= 2;
        const long era = (y >= 0 ? y : y - 399) / 400;
        const long yoe = y - era * 400;
        // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: 0,
        // 31, 61, 92 and so on.
        const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe;
    };
    // Both dates are counted from the same origin, which cancels out: 739255 - 578040 = 161215 for
    // 2024-03-05.
    return daysFromCivil(year, month, day) - daysFromCivil(1582, 10, 14);
}

std::string SavBytes(const std::vector<ResearchRecord>& records, bool pseudonymised, bool keepExamDate) {
    const ReadStatLibrary& rs = ReadStat();
    // The deleter frees the writer, with the label sets and variables it owns, also when a Check
    // below throws.
    std::unique_ptr<readstat_writer_t, decltype(rs.readstat_writer_free)> writer(rs.readstat_writer_init(),
                                                                                 rs.readstat_writer_free);
    if (!writer) throw std::bad_alloc();
    readstat_writer_t* w = writer.get();
    // ReadStat hands over the output piece by piece; context is the &bytes given to
    // readstat_begin_writing_sav. Returning the full size reports the piece as written.
    Check(rs.readstat_set_data_writer(w, [](const void* data, std::size_t size, void* context) -> ssize_t {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
        return static_cast<ssize_t>(size);
    }));
    Check(rs.readstat_writer_set_file_label(w, "FKT - fktscore"));

    const auto labelSet = [&](const char* name,
                              std::initializer_list<std::pair<double, const char*>> values) {
        readstat_label_set_t* set = rs.readstat_add_label_set(w, READSTAT_TYPE_DOUBLE, name);
        for (const auto& [value, label] : values) rs.readstat_label_double_value(set, value, label);
        return set;
    };
    readstat_label_set_t* sexes = labelSet("nem", {{1, "férfi"}, {2, "nő"}});
    readstat_label_set_t* bands = labelSet("sav", {{1, "alacsony"},
                                                   {2, "norm."},
                                                   {3, "emelkedett"},
                                                   {4, "magas"},
                                                   {5, "100 fölött"},
                                                   {kNoBand, "nincs T-érték"}});
    readstat_label_set_t* noResults =
        labelSet("eredmeny", {{kNoTScore, "nincs eredmény: egy kép sincs jelölve"}});
    readstat_label_set_t* noGcrTScore =
        labelSet("gcr", {{kNoTScore, "nincs T-érték: a GCR összeg 18 fölött van"}});

    std::vector<Variable> variables;
    const auto text = [&](const char* name, const char* label, std::string ResearchRecord::*field) {
        variables.push_back({name, label, Kind::Text, nullptr, READSTAT_MEASURE_NOMINAL, nullptr,
                             std::nullopt, [field](const ResearchRecord& r) { return Value(r.*field); }});
    };
    // An empty optional from value ends up as system-missing. Columns with a declared missing
    // value put their code in its place before it gets here.
    const auto number = [&](std::string name, std::string label, const char* format,
                            std::function<std::optional<double>(const ResearchRecord&)> value) {
        variables.push_back(
            {std::move(name), std::move(label), Kind::Number, format, READSTAT_MEASURE_SCALE, nullptr,
             std::nullopt, [value = std::move(value)](const ResearchRecord& r) { return Value(value(r)); }});
    };
    // The column keeps its name in both forms; label, format and value change together, so a year
    // is never shown with a date format.
    const auto date = [&](const char* name, const char* dateLabel, const char* yearLabel, bool asYear,
                          std::string ResearchRecord::*field) {
        number(name, asYear ? yearLabel : dateLabel, asYear ? "F4.0" : "DATE11",
               [asYear, field](const ResearchRecord& r) {
                   return asYear ? YearValue(r.*field) : DateValue(r.*field);
               });
    };

    text("file", "Fájl", &ResearchRecord::file);
    text("code", pseudonymised ? "Álnév" : "Kód", &ResearchRecord::code);
    text("name", pseudonymised ? "Álnév" : "Név", &ResearchRecord::name);
    number("sex", "Nem", "F1.0", [](const ResearchRecord& r) { return r.sex == Sex::Male ? 1.0 : 2.0; });
    // The variables.back() lines refine the entry just added, so they must directly follow the
    // call that added it.
    variables.back().measure = READSTAT_MEASURE_NOMINAL;
    variables.back().labels = sexes;
    date("birth_date", "Születési idő", "Születési év", pseudonymised, &ResearchRecord::birthDate);
    date("examination_date", "A vizsgálat időpontja", "A vizsgálat éve", pseudonymised && !keepExamDate,
         &ResearchRecord::examDate);
    text("examiner", "Vizsgálatvezető", &ResearchRecord::examiner);
    text("schooling", "Iskolai végzettség", &ResearchRecord::schooling);
    number("MarkedPictures", "Jelölt képek száma", "F2.0",
           [](const ResearchRecord& r) { return double(r.markedPictures); });
    for (const ScoreField& f : kRawScores)
        number(std::string(f.name), FigureLabel(f.name.substr(4), "nyerspont"), "F4.1",
               [f](const ResearchRecord& r) { return r.profile.*f.field; });
    for (const ScoreField& f : kSums)
        number(std::string(f.name), FigureLabel(f.name.substr(4), "összeg"), "F4.1",
               [f](const ResearchRecord& r) { return r.profile.*f.field; });
    for (const ByteField& f : kPercentages)
        number(std::string(f.name), FigureLabel(f.name.substr(4), "százalék"), "F3.0",
               [f](const ResearchRecord& r) { return double(r.profile.*f.field); });
    // Shared by the T-score columns and their bands, so both are undefined for the same records:
    // those without a marked picture.
    const auto tScore = [](const ByteField& f, const ResearchRecord& r) -> std::optional<int> {
        if (r.markedPictures == 0) return std::nullopt;
        return r.profile.*f.field;
    };
    const auto gcrTScore = [](const ResearchRecord& r) -> std::optional<int> {
        if (!r.gcr.GcrTScore) return std::nullopt;
        return *r.gcr.GcrTScore;
    };
    for (const ByteField& f : kTScores) {
        // f is captured by copy, since the function runs long after this loop has ended.
        number(std::string(f.name), FigureLabel(f.name.substr(2), "T-érték"), "F3.0",
               [f, tScore](const ResearchRecord& r) { return double(tScore(f, r).value_or(kNoTScore)); });
        variables.back().missing = kNoTScore;
        variables.back().labels = noResults;
    }
    number("GcrTotal", "Csoportkonformitás (GCR), nyerspont", "F4.1",
           [](const ResearchRecord& r) { return r.gcr.GcrTotal; });
    number("GcrTScore", "Csoportkonformitás (GCR), T-érték", "F3.0",
           [gcrTScore](const ResearchRecord& r) { return double(gcrTScore(r).value_or(kNoTScore)); });
    variables.back().missing = kNoTScore;
    variables.back().labels = noGcrTScore;
    // Adds an ordinal column derived from a T-score: 65 is stored as 3, and an absent T-score as
    // kNoBand, which is declared missing and labelled.
    const auto band = [&](std::string name, std::string label,
                          std::function<std::optional<int>(const ResearchRecord&)> t) {
        number(std::move(name), std::move(label), "F1.0", [t = std::move(t)](const ResearchRecord& r) {
            const std::optional<int> value = t(r);
            return value ? double(BandCode(*value)) : kNoBand;
        });
        variables.back().measure = READSTAT_MEASURE_ORDINAL;
        variables.back().missing = kNoBand;
        variables.back().labels = bands;
    };
    for (const ByteField& f : kTScores)
        band("Band_" + std::string(f.name.substr(2)), FigureLabel(f.name.substr(2), "sáv"),
             [f, tScore](const ResearchRecord& r) { return tScore(f, r); });
    band("Band_GCR", "Csoportkonformitás (GCR), sáv", gcrTScore);

    // Runs parallel to variables: handles[i] is the ReadStat column of variables[i], which the row
    // loop relies on.
    std::vector<readstat_variable_t*> handles;
    for (const Variable& v : variables) {
        // A string column has one fixed width for all rows, so the longest value in bytes is found
        // first. With no records or only empty texts the width is 1, the smallest an SPSS string
        // can have.
        std::size_t width = 0;
        if (v.kind == Kind::Text)
            for (const ResearchRecord& r : records)
                width = std::max(width, std::get<std::string>(v.value(r)).size());
        readstat_variable_t* h = rs.readstat_add_variable(
            w, v.name.c_str(), v.kind == Kind::Text ? READSTAT_TYPE_STRING : READSTAT_TYPE_DOUBLE,
            v.kind == Kind::Text ? std::max<std::size_t>(width, 1) : 0);
        rs.readstat_variable_set_label(h, v.label.c_str());
        if (v.format) rs.readstat_variable_set_format(h, v.format);
        rs.readstat_variable_set_measure(h, v.measure);
        if (v.labels) rs.readstat_variable_set_label_set(h, v.labels);
        if (v.missing) Check(rs.readstat_variable_add_missing_double_value(h, *v.missing));
        handles.push_back(h);
    }

    std::string bytes;
    // Writes the header, so the columns must be complete by now. The row count is promised here,
    // and the loop below must deliver exactly that many rows.
    Check(rs.readstat_begin_writing_sav(w, &bytes, long(records.size())));
    for (const ResearchRecord& r : records) {
        Check(rs.readstat_begin_row(w));
        for (std::size_t i = 0; i < variables.size(); ++i) {
            const Value value = variables[i].value(r);
            if (const auto* s = std::get_if<std::string>(&value))
                Check(rs.readstat_insert_string_value(w, handles[i], s->c_str()));
            else if (const auto& figure = std::get<std::optional<double>>(value))
                Check(rs.readstat_insert_double_value(w, handles[i], *figure));
            else
                Check(rs.readstat_insert_missing_value(w, handles[i]));
        }
        Check(rs.readstat_end_row(w));
    }
    // Completes the output; bytes is a whole file only after this call.
    Check(rs.readstat_end_writing(w));
    return bytes;
}

}  // namespace fkt::cli
