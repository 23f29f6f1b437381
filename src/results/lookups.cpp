/*
 * Turns a figure of the results sheet into the texts that explain it. A button or marker name
 * picks its entry in kFigures, whose T-score yields the band word, which in turn picks the help
 * file and qualifier.
 */
#include "results/lookups.h"

#include <optional>
#include <stdexcept>

#include "model/number_text.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "results/bands.h"

namespace fkt {

namespace {

const Figure& Find(std::string_view name, std::string_view Figure::*field) {
    // The GCR entry has an empty marker, so an empty name must match nothing; otherwise it would
    // find the GCR.
    for (const Figure& f : kFigures)
        if (!name.empty() && f.*field == name) return f;
    throw std::out_of_range("no figure named " + std::string(name));
}

// Without a band word the figure lies above every band.
std::string_view FileForBand(const Figure& figure, std::string_view bandWord) {
    if (figure.files[1].empty()) return figure.files[0];
    if (bandWord == "alacsony") return figure.files[0];
    if (bandWord == "norm.") return figure.files[1];
    return figure.files[2];
}

}  // namespace

const Figure& FigureByButton(std::string_view button) {
    return Find(button, &Figure::button);
}

const Figure& FigureByMarker(std::string_view marker) {
    return Find(marker, &Figure::marker);
}

ShortInfo LookUpFigure(const Figure& figure, const ScoreProfile& profile, const GcrFigures& gcr) {
    const std::optional<std::uint8_t> t = figure.tScore ? profile.*figure.tScore : gcr.GcrTScore;
    ShortInfo info;
    // Set first: HelpFile and kieg below are both derived from this band word.
    info.mertek = t ? BandWord(*t) : std::string();
    info.HelpFile = paths::HelpFolder + std::string(FileForBand(figure, info.mertek));
    info.mutato = hu(figure.mutato);
    info.Tertek = t ? Digits(*t) : "--";
    info.kieg = figure.qualified ? Qualifier(info.mertek) : "**";
    return info;
}

}  // namespace fkt
