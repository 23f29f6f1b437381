#include "cli/summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <numeric>

#include "platform/cp1250.h"
#include "results/bands.h"

namespace fkt::cli {
namespace {

constexpr std::array<const char*, 4> kBandWords = {"alacsony", "norm.", "emelkedett", "magas"};

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Right-aligned in width characters (the texts are ASCII).
std::string Right(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string Percent(std::size_t count, std::size_t n) {
    return n == 0 ? "-" : Fixed(100.0 * double(count) / double(n), 1) + "%";
}

nlohmann::ordered_json StatisticsJson(const FigureStatistics& s, bool withBands) {
    nlohmann::ordered_json j;
    j["n"] = s.n;
    if (s.n == 0) {
        for (const char* key : {"mean", "sd", "median", "min", "max"}) j[key] = nullptr;
    } else {
        j["mean"] = s.mean;
        j["sd"] = s.sd ? nlohmann::ordered_json(*s.sd) : nlohmann::ordered_json(nullptr);
        j["median"] = s.median;
        j["min"] = s.min;
        j["max"] = s.max;
    }
    if (withBands) {
        nlohmann::ordered_json bands;
        for (std::size_t b = 0; b < kBandWords.size(); ++b)
            bands[kBandWords[b]] = {
                {"count", s.bands[b]},
                {"share", s.n == 0 ? nlohmann::ordered_json(nullptr)
                                   : nlohmann::ordered_json(double(s.bands[b]) / double(s.n))}};
        j["bands"] = bands;
    }
    return j;
}

}  // namespace

FigureStatistics StatisticsOf(std::vector<double> values, bool withBands) {
    FigureStatistics s;
    s.n = values.size();
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    s.min = values.front();
    s.max = values.back();
    const std::size_t half = s.n / 2;
    s.median = s.n % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
    s.mean = std::accumulate(values.begin(), values.end(), 0.0) / double(s.n);
    if (s.n >= 2) {
        double squares = 0;
        for (const double v : values) squares += (v - s.mean) * (v - s.mean);
        s.sd = std::sqrt(squares / double(s.n - 1));
    }
    if (withBands)
        for (const double v : values) {
            const std::string word = BandWord(static_cast<int>(v));
            for (std::size_t b = 0; b < kBandWords.size(); ++b)
                if (word == kBandWords[b]) ++s.bands[b];
        }
    return s;
}

void Summary::Add(const Scorer& scorer) {
    const FileScore& score = scorer.score();
    ++(score.sex == Sex::Male ? male_ : female_);
    if (score.markedPictures == 0) {
        ++unmarked_;
        return;
    }
    if (score.gcr.GcrTScore) gcrTScores_.push_back(*score.gcr.GcrTScore);
    for (std::size_t i = 0; i < kTScores.size(); ++i) tScores_[i].push_back(score.profile.*kTScores[i].field);
    for (std::size_t i = 0; i < kRawScores.size(); ++i)
        rawScores_[i].push_back(score.profile.*kRawScores[i].field);
}

void Summary::AppendText(std::string& out) const {
    out += "Csoport: " + std::to_string(male_ + female_) + " fő (férfi " + std::to_string(male_) + ", nő " +
           std::to_string(female_) + ")\n";
    if (unmarked_ != 0)
        out += "Jelölés nélküli fájl: " + std::to_string(unmarked_) +
               " (a T-pontokban és a nyers pontokban nem számít)\n";
    out += "A szórás a minta szórása (n − 1 osztóval); a sávok a T-pontok szavai.\n\n";
    out += "T-pont        n   átlag  szórás  medián   min   max  alacsony    norm.  emelkedett    magas\n";
    auto row = [&out](const std::string& name, const FigureStatistics& s) {
        out += name + std::string(10 - name.size(), ' ');
        out += Right(std::to_string(s.n), 4);
        if (s.n == 0) {
            out += "       -       -       -     -     -\n";
            return;
        }
        out += Right(Fixed(s.mean, 2), 8) + Right(s.sd ? Fixed(*s.sd, 2) : "-", 8) +
               Right(Fixed(s.median, 1), 8) + Right(Fixed(s.min, 0), 6) + Right(Fixed(s.max, 0), 6);
        const std::size_t widths[] = {10, 9, 12, 9};
        for (std::size_t b = 0; b < kBandWords.size(); ++b) out += Right(Percent(s.bands[b], s.n), widths[b]);
        out += '\n';
    };
    for (std::size_t i = 0; i < kTScores.size(); ++i)
        row(std::string(kTScores[i].name), StatisticsOf(tScores_[i], true));
    row("GcrTScore", StatisticsOf(gcrTScores_, true));
    out += "\nNyers pontok átlaga (kódonként)\n";
    for (std::size_t i = 0; i < kRawScores.size(); ++i) {
        const FigureStatistics s = StatisticsOf(rawScores_[i], false);
        out += std::string(kRawScores[i].name.substr(4)) + "  " + (s.n == 0 ? "-" : Fixed(s.mean, 2)) + "\n";
    }
}

void Summary::AppendJson(std::string& out) const {
    nlohmann::ordered_json j;
    j["files"] = male_ + female_;
    j["male"] = male_;
    j["female"] = female_;
    j["unmarked"] = unmarked_;
    nlohmann::ordered_json t;
    for (std::size_t i = 0; i < kTScores.size(); ++i)
        t[std::string(kTScores[i].name)] = StatisticsJson(StatisticsOf(tScores_[i], true), true);
    t["GcrTScore"] = StatisticsJson(StatisticsOf(gcrTScores_, true), true);
    j["TScores"] = t;
    nlohmann::ordered_json raw;
    for (std::size_t i = 0; i < kRawScores.size(); ++i) {
        const FigureStatistics s = StatisticsOf(rawScores_[i], false);
        raw[std::string(kRawScores[i].name)] = {
            {"n", s.n},
            {"mean", s.n == 0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(s.mean)}};
    }
    j["RawScoreMeans"] = raw;
    out += j.dump() + "\n";
}

}  // namespace fkt::cli
