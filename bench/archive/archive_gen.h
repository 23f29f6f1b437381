/*
 * Builds synthetic examination files in memory from one seeded random engine and, on request,
 * writes them to disk as numbered files. Construction first builds the vocabulary, then each
 * picture's theme words, then its stock answers, since each stage draws on the one before. After
 * that each file takes its personal data, marks and answers from the same engine, so a file
 * depends on the seed and on every draw made earlier, single answers asked for in between
 * included. Pictures are numbered from 1 for the marking grid but from 0 for answers, themes and
 * stock.
 */
#pragma once
// Generated archives for the archive benchmarks: examination files as a practice gathers them. Names with
// accented letters, dates as the calendar writes them, mostly one or two marks a picture, and answers of two
// to ten words: now and then a stock answer many subjects give to that picture, otherwise words drawn, the
// frequent ones more often, from a few common words and a vocabulary of the picture's own (Hungarian word
// forms, accents included).

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "marking/exam_file.h"
#include "model/mark_code.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"

namespace fkt::bench {

class ArchiveGenerator {
    // Both ends are included, and low must not exceed high. The list pickers therefore pass size -
    // 1 as the upper end and need a list that isn't empty.
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
    template <class List>
    const auto& Pick(const List& from) {
        return from[std::size_t(Between(0, int(std::size(from)) - 1))];
    }
    // The first ones far more often than the last (about as words are used).
    template <class List>
    const auto& PickFrequent(const List& from) {
        // Cubing u, which lies in [0, 1), pushes the index towards the front and keeps it below
        // the size. With the 25 common words, u = 0.5 gives 25 * 0.125 = 3.125, so index 3: about
        // half of the picks fall on the first four words.
        const double u = std::uniform_real_distribution<double>(0, 1)(random_);
        return from[std::size_t(double(std::size(from)) * u * u * u)];
    }
    static std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
    std::string Date(int year) {
        // Days stop at 28 so that the date exists in any month, February included. A result looks
        // like "1987.03.09.", with the closing dot.
        return std::to_string(year) + "." + TwoDigits(Between(1, 12)) + "." + TwoDigits(Between(1, 28)) + ".";
    }

public:
    explicit ArchiveGenerator(unsigned seed = 1250) : random_(seed) {
        for (const char* w : kStems)
            for (const char* suffix : {"", "t", "ban", "nak", "val", "ra", "ról", "hoz"})
                vocabulary_.push_back(hu(w) + hu(suffix));
        for (int p = 0; p < kPictureCount; ++p) {
            std::vector<std::string>& theme = themes_[p];
            // Words are drawn with replacement, so a theme may hold the same word twice. Its order
            // matters later: PickFrequent favours the front, which gives each picture its own
            // frequent words.
            for (int i = 0; i < 80; ++i) theme.push_back(Pick(vocabulary_));
            // The theme must be full before this line, because FreeAnswer(p) picks from
            // themes_[p].
            for (int s = 0; s < 10; ++s) stock_[p].push_back(FreeAnswer(p));
        }
    }

    // The bytes of the next examination file.
    std::string File() {
        PersonalData personal;
        personal.name = hu(Pick(kSurnames)) + " " + hu(Pick(kGivenNames));
        personal.birthDate = Date(Between(1940, 2008));
        personal.schooling = hu(Pick(kSchooling));
        // About three files in a hundred carry free text instead of a calendar date, so readers of
        // the archive also meet an examination date that can't be parsed as one.
        personal.examDate = Chance(0.03) ? hu("tavaly ősszel") : Date(Between(2015, 2026));
        personal.examiner = hu(Pick(kExaminers));
        personal.sex = Chance(0.5) ? Sex::Male : Sex::Female;
        MarkingGrid grid;
        Answers answers;
        for (int p = 1; p <= kPictureCount; ++p) {
            Mark(grid, p);
            // Each picture gets exactly one answer line. The grid call above takes p from 1, the
            // answers are indexed from 0.
            answers[p - 1] = {Answer(p - 1)};
        }
        return FormatExaminationFile(personal, grid, answers);
    }

    // An answer to picture p (0-based) as a subject might give it.
    std::string Answer(int p) { return Chance(0.15) ? Pick(stock_[p]) : FreeAnswer(p); }

    // Writes count files a00001.fkt ... into the host folder.
    void Write(const std::filesystem::path& folder, int count, int first = 1) {
        for (int i = first; i < first + count; ++i) {
            char name[32];
            // The number is padded to six digits, so 1 gives a000001.fkt. archive_scale.cpp builds
            // names with the same pattern to overwrite existing files; change both together.
            std::snprintf(name, sizeof name, "a%06d.fkt", i);
            const std::string bytes = File();
            // The folder must already exist, as fopen doesn't create it. Binary mode keeps the
            // bytes as formatted, and a file of the same name is replaced.
            std::FILE* f = std::fopen((folder / name).c_str(), "wb");
            if (!f) throw std::runtime_error("cannot write " + (folder / name).string());
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }

private:
    // The archive window benchmark types unaccented forms of names found here, such as "kovacs"
    // and "gyori lorinc", so changing these lists changes how many rows its searches show.
    static constexpr const char* kSurnames[] = {
        "Kovács", "Szabó",   "Tóth",   "Horváth", "Kiss",    "Molnár",   "Németh", "Farkas",
        "Balogh", "Papp",    "Takács", "Juhász",  "Lakatos", "Mészáros", "Oláh",   "Simon",
        "Rácz",   "Fekete",  "Szűcs",  "Győri",   "Varga",   "Török",    "Fehér",  "Pintér",
        "Vörös",  "Sárközi", "Bíró",   "Fülöp",   "Lengyel", "Hegedűs",  "Kántor", "Bálint"};
    static constexpr const char* kGivenNames[] = {
        "Anna",  "Éva",   "Zsófia", "Ödön",   "Béla",     "Gergő", "Lőrinc",  "Ágnes",  "Ildikó", "Péter",
        "Tünde", "Csaba", "Réka",   "Dániel", "Erzsébet", "Kinga", "Máté",    "Bálint", "Noémi",  "Zoltán",
        "Júlia", "Ákos",  "Előd",   "Írisz",  "Ünige",    "Gábor", "Katalin", "László", "Dóra",   "Tamás"};
    static constexpr const char* kSchooling[] = {"általános iskola", "szakiskola", "érettségi", "főiskola",
                                                 "egyetem"};
    static constexpr const char* kExaminers[] = {"dr. Szűcs Ödön",  "Kiss Anna",   "Nagy Ábel",
                                                 "dr. Fehér Júlia", "Vörös Tímea", "Bárány Előd"};
    // Order counts: PickFrequent takes the first entries far more often than the last.
    static constexpr const char* kCommon[] = {"nem",  "a",   "az",   "hogy",  "ez",       "is",    "majd",
                                              "már",  "én",  "de",   "csak",  "hát",      "most",  "pedig",
                                              "így",  "jó",  "baj",  "kérem", "bocsánat", "semmi", "akkor",
                                              "mert", "van", "volt", "lesz"};
    static constexpr const char* kStems[] = {
        "autó",     "ablak",   "ajtó",     "asztal",  "bolt",      "busz",       "cipő",    "csomag",
        "dolog",    "ebéd",    "edény",    "egér",    "elnézés",   "emelet",     "erkély",  "ernyő",
        "fiók",     "folt",    "főnök",    "garázs",  "gyerek",    "hajó",       "ház",     "hiba",
        "hivatal",  "idő",     "iroda",    "jegy",    "kabát",     "kalap",      "kanál",   "kapu",
        "kártya",   "kávé",    "kert",     "kocsi",   "könyv",     "kulcs",      "labda",   "lakás",
        "levél",    "lift",    "mama",     "mozi",    "munka",     "nap",        "óra",     "orvos",
        "öltöny",   "pénz",    "pohár",    "posta",   "rendőr",    "sapka",      "szék",    "szoba",
        "szomszéd", "tányér",  "telefon",  "tévé",    "tükör",     "udvar",      "utca",    "üveg",
        "vonat",    "zseb",    "baleset",  "vendég",  "pincér",    "számla",     "sofőr",   "tanár",
        "főnökség", "ügyfél",  "kutya",    "macska",  "virág",     "váza",       "ruha",    "táska",
        "ceruza",   "füzet",   "szemüveg", "esernyő", "kalauz",    "pályaudvar", "bíróság", "ügyvéd",
        "barát",    "testvér", "feleség",  "férj",    "nagymama",  "unoka",      "szállás", "jegyző",
        "pék",      "hentes",  "fodrász",  "jármű",   "tolvaj",    "tűz",        "víz",     "sár",
        "kerékpár", "játék",   "bicikli",  "hűtő",    "kenyér",    "tojás",      "sajt",    "leves",
        "sütemény", "teríték", "fizetés",  "késés",   "várakozás", "sor",        "pénztár", "bérlet",
        "pótdíj",   "bírság",  "tiltás",   "kérés",   "ígéret",    "szerencse",  "gond",    "figyelem",
        "hiány",    "verseny"};

    std::string FreeAnswer(int p) {
        std::string line;
        for (int w = Between(2, 10); w > 0; --w) {
            if (!line.empty()) line += ' ';
            // Common words are stored raw and need hu() here; theme words were converted in the
            // constructor.
            line += Chance(0.35) ? hu(PickFrequent(kCommon)) : PickFrequent(themes_[p]);
        }
        // Only a to z is raised, so "nem" becomes "Nem" while a line starting with "így" keeps its
        // small accented letter.
        if (!line.empty() && line[0] >= 'a' && line[0] <= 'z') line[0] = char(line[0] - 'a' + 'A');
        // The second chance applies to the remaining 40 percent, which gives 60 percent full stops
        // and 20 percent each of "!" and "?".
        return line + (Chance(0.6) ? "." : Chance(0.5) ? "!" : "?");
    }

    void Mark(MarkingGrid& grid, int p) {
        // No mark in 8 percent of pictures, one in 0.92 * 0.6 = 55.2 percent, two in the remaining
        // 36.8 percent.
        const int count = Chance(0.08) ? 0 : Chance(0.6) ? 1 : 2;
        int first = 0;
        for (int m = 0; m < count; ++m) {
            // first starts at 0, a number Between can't return here, so the first draw stands; the
            // second is repeated until it differs. That needs at least two mark codes to end.
            int number = Between(1, int(kMarkCodes.size()));
            while (number == first) number = Between(1, int(kMarkCodes.size()));
            first = number;
            const MarkCode& code = MarkCodeOf(number);
            // Appending to the cell's present text keeps both marks when they share a column.
            grid.setCell(code.column, p, grid.cell(code.column, p) + std::string(code.code));
        }
        // Drawn independently of count, so a picture without an ordinary mark can still get a
        // parenthesised one.
        if (Chance(0.15))
            grid.setCell(MarkColumn::Parenthesised, p,
                         std::string(MarkCodeOf(Between(1, int(kMarkCodes.size()))).parenthesised));
    }

    // Every draw comes from this engine, so adding, removing or moving one changes all the files
    // that follow for the same seed.
    std::mt19937 random_;
    std::vector<std::string> vocabulary_;
    // Indexed by picture from 0, filled in the constructor and only read afterwards.
    std::array<std::vector<std::string>, kPictureCount> themes_, stock_;
};

}  // namespace fkt::bench
