// Writes COUNT varied examination files e00001.fkt ... into FOLDER for the fktscore benchmark: random names
// with accented letters, both sexes, one or two marks on most pictures as mark entry allows them, now and
// then a parenthesised mark, and answers of up to three lines.
//
// usage: fktscore_gen FOLDER COUNT [SEED]

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "marking/exam_file.h"
#include "model/mark_code.h"
#include "platform/cp1250.h"

namespace {

using fkt::hu;

// Taking the array by reference lets N be deduced, so a list can grow without a count to maintain.
// The converted copies are made once per generator, not at each pick.
template <std::size_t N>
std::vector<std::string> Cp1250(const char* const (&utf8)[N]) {
    std::vector<std::string> out;
    for (const char* text : utf8) out.push_back(hu(text));
    return out;
}

const char* const kSurnames[] = {"Kovács", "Szabó",  "Tóth", "Horváth", "Kiss",   "Molnár",  "Németh",
                                 "Farkas", "Balogh", "Papp", "Takács",  "Juhász", "Lakatos", "Mészáros",
                                 "Oláh",   "Simon",  "Rácz", "Fekete",  "Szűcs",  "Győri"};
const char* const kGivenNames[] = {"Anna",   "Éva",   "Zsófia", "Ödön",    "Béla",  "Gergő",
                                   "Lőrinc", "Ágnes", "Ildikó", "Péter",   "Tünde", "Ürmös",
                                   "Csaba",  "Réka",  "Dániel", "Erzsébet"};
const char* const kSchooling[] = {"általános iskola", "szakiskola", "érettségi", "főiskola", "egyetem"};
const char* const kExaminers[] = {"dr. Szűcs Ödön", "Kiss Anna", "Nagy Ábel", "dr. Fehér Júlia"};
const char* const kAnswerWords[] = {"bocsánat", "nem",   "vettem", "észre",   "majd",  "kifizetem",
                                    "ő",        "tehet", "róla",   "semmi",   "baj",   "előfordul",
                                    "hát",      "ez",    "már",    "sok",     "miért", "pont",
                                    "én",       "kérem", "szépen", "türelem", "holnap"};

// File() draws personal data, then marks and answers picture by picture, all from one engine. A
// file thus depends on the seed and on how many files came before it: asking for more files with
// the same seed leaves the earlier ones unchanged.
class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    std::string File() {
        fkt::PersonalData personal;
        personal.name = Pick(surnames_) + " " + Pick(givenNames_);
        // The second given name is drawn from the same list and may repeat the first.
        if (Chance(0.3)) personal.name += " " + Pick(givenNames_);
        personal.birthDate = std::to_string(Between(1940, 2008)) + "." + TwoDigits(Between(1, 12)) + "." +
                             TwoDigits(Between(1, 28)) + ".";
        personal.schooling = Pick(schooling_);
        // The examination year is fixed; only month and day vary, with days up to 28 so that each
        // date exists.
        personal.examDate = "2024." + TwoDigits(Between(1, 12)) + "." + TwoDigits(Between(1, 28)) + ".";
        personal.examiner = Pick(examiners_);
        personal.sex = Chance(0.5) ? fkt::Sex::Male : fkt::Sex::Female;

        fkt::MarkingGrid grid;
        fkt::Answers answers;
        for (int p = 1; p <= fkt::kPictureCount; ++p) {
            MarkPicture(grid, p);
            // Zero lines is a possible draw, which leaves the picture's answer empty.
            for (int line = Between(0, 3); line > 0; --line) answers[p - 1].push_back(AnswerLine());
        }
        return fkt::FormatExaminationFile(personal, grid, answers);
    }

private:
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
    // Returns a reference into the given list, which must hold at least one entry; the member
    // lists used here don't change after construction.
    const std::string& Pick(const std::vector<std::string>& from) {
        return from[std::size_t(Between(0, int(from.size()) - 1))];
    }
    static std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

    // Most pictures one mark, many two distinct ones (run together in one cell when they share a column),
    // some none; now and then a parenthesised mark.
    void MarkPicture(fkt::MarkingGrid& grid, int p) {
        const int count = Chance(0.08) ? 0 : Chance(0.6) ? 1 : 2;
        int first = 0;
        for (int m = 0; m < count; ++m) {
            // The redraw keeps the two marks of a picture distinct. With first at 0, the first
            // draw is accepted at once.
            int number = Between(1, int(fkt::kMarkCodes.size()));
            while (number == first) number = Between(1, int(fkt::kMarkCodes.size()));
            first = number;
            const fkt::MarkCode& code = fkt::MarkCodeOf(number);
            grid.setCell(code.column, p, grid.cell(code.column, p) + std::string(code.code));
        }
        // Independent of the marks above, so it may accompany none, one or two of them.
        if (Chance(0.15))
            grid.setCell(fkt::MarkColumn::Parenthesised, p,
                         std::string(fkt::MarkCodeOf(Between(1, int(fkt::kMarkCodes.size()))).parenthesised));
    }

    std::string AnswerLine() {
        std::string line = Pick(answerWords_);
        // One word is already in the line, so an answer line has 3 to 13 words, all equally likely
        // and possibly repeated.
        for (int w = Between(2, 12); w > 0; --w) line += " " + Pick(answerWords_);
        return line + (Chance(0.5) ? "." : "!");
    }

    std::mt19937 random_;
    // These initialisers run before the constructor body and draw nothing from random_, so the
    // first random value goes to the first file.
    std::vector<std::string> surnames_ = Cp1250(kSurnames), givenNames_ = Cp1250(kGivenNames),
                             schooling_ = Cp1250(kSchooling), examiners_ = Cp1250(kExaminers),
                             answerWords_ = Cp1250(kAnswerWords);
};

}  // namespace

// Exit status is 2 for a wrong number of arguments, 1 when a file can't be written and 0
// otherwise.
int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fputs("usage: fktscore_gen FOLDER COUNT [SEED]\n", stderr);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // Text that isn't a number reads as 0, so the loop below writes nothing and the program still
    // ends with 0.
    const long count = std::strtol(argv[2], nullptr, 10);
    Generator generator(argc == 4 ? unsigned(std::strtoul(argv[3], nullptr, 10)) : 1250u);
    std::error_code ec;
    // An error here isn't reported at this point; if the folder is unusable, opening the first
    // file fails and ends the run.
    std::filesystem::create_directories(folder, ec);
    for (long i = 1; i <= count; ++i) {
        char name[32];
        // Five digits is a minimum width: 42 gives e00042.fkt, while 100000 gives e100000.fkt, and
        // from there names no longer sort in numerical order.
        std::snprintf(name, sizeof name, "e%05ld.fkt", i);
        const std::string bytes = generator.File();
        std::FILE* f = std::fopen((folder / name).c_str(), "wb");
        // The tests run in this order so that nothing is written or closed through a null pointer.
        // fclose is checked as well because buffered bytes may reach the disk only then, and a
        // full disk can show up there first.
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
            std::perror((folder / name).c_str());
            return 1;
        }
    }
    return 0;
}
