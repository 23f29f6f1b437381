#pragma once
// Random examination files for the fktscore tests: marks as mark entry makes them (one or two codes, run
// together in one cell when they share a column, now and then a parenthesised mark), and now and then a
// third or fourth mark that only a hand-edited file holds, for both sexes.

#include <random>
#include <string>

#include "marking/exam_file.h"
#include "model/mark_code.h"

namespace fkt::test {

class RandomExams {
public:
    explicit RandomExams(unsigned seed) : random_(seed) {}

    MarkingGrid Marks() {
        MarkingGrid grid;
        const double marked = Between(0, 9) == 0 ? 0.2 : 0.92;  // now and then a sparse marking
        for (int p = 1; p <= kPictureCount; ++p) {
            if (!Chance(marked)) continue;
            const int count = Chance(0.55) ? 1 : 2;
            int first = 0;
            for (int m = 0; m < count; ++m) {
                int number = Code();
                while (number == first) number = Code();
                first = number;
                const MarkCode& code = MarkCodeOf(number);
                grid.setCell(code.column, p, grid.cell(code.column, p) + std::string(code.code));
            }
            if (Chance(0.15))
                grid.setCell(MarkColumn::Parenthesised, p, std::string(MarkCodeOf(Code()).parenthesised));
            if (Chance(0.06)) Oddity(grid, p);
        }
        return grid;
    }

    Sex AnySex() { return Chance(0.5) ? Sex::Male : Sex::Female; }

    // Cells that mark entry never writes, as a hand-edited or foreign file holds them, on `count` pictures:
    // lower case, a code of another column, three codes or one code twice in a cell, half a code, spaces,
    // separators and a parenthesised column without parentheses or with a wrong code.
    void AddOddCells(MarkingGrid& grid, int count) {
        static constexpr const char* kOdd[][2] = {
            {"1", "ev"},  {"1", "NE"},    {"1", "EVIVMV"}, {"2", "NINI"}, {"3", "K"},        {"1", " EV"},
            {"2", "EE;"}, {"3", "KMKE "}, {"4", "KE"},     {"4", "(xy)"}, {"4", "(EV)(IV)"}, {"2", "EVNE"},
        };
        for (int i = 0; i < count; ++i) {
            const auto& [column, cell] = kOdd[Between(0, int(std::size(kOdd)) - 1)];
            grid.setCell(column[0] - '0', Between(1, kPictureCount), cell);
        }
    }

    // The bytes of a file with these marks, sex and one answer line a picture.
    static std::string File(const MarkingGrid& grid, Sex sex, const std::string& name = "Teszt Elek") {
        PersonalData personal;
        personal.name = name;
        personal.sex = sex;
        Answers answers;
        for (int p = 1; p <= kPictureCount; ++p) answers[p - 1] = {"valasz " + std::to_string(p)};
        return FormatExaminationFile(personal, grid, answers);
    }

private:
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
    int Code() { return Between(1, int(kMarkCodes.size())); }

    // A third or fourth mark, as only a hand-edited file holds it and the reader still takes: one more code
    // in a cell of its own column that holds fewer than two codes and not this one.
    void Oddity(MarkingGrid& grid, int p) {
        const MarkCode& code = MarkCodeOf(Code());
        const std::string& cell = grid.cell(code.column, p);
        if (cell.size() < 4 && cell.find(code.code) == std::string::npos)
            grid.setCell(code.column, p, cell + std::string(code.code));
    }

    std::mt19937 random_;
};

}  // namespace fkt::test
