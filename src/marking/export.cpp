#include "marking/export.h"

#include "model/number_text.h"
#include "platform/text_file.h"

namespace fkt {

std::string ExportLine(std::string_view name, const ScoreProfile& p, const GcrFigures& gcr) {
    std::string line(name);
    line += ';';
    for (std::uint8_t t : {p.T_EV, p.T_NE, p.T_KE, p.T_IV, p.T_NI, p.T_KI, p.T_MV, p.T_NM, p.T_KM, p.T_EE,
                           p.T_II, p.T_EE_II, p.T_EXP, p.T_INP, p.T_IMP, p.T_OD, p.T_ED, p.T_NP}) {
        line += Digits(t);
        line += ';';
    }
    if (gcr.GcrTScore) line += Digits(*gcr.GcrTScore);
    line += ';';
    return line;
}

void ExportForSpreadsheet(const platform::Drive& drive, std::string_view path, std::string_view name,
                          const ScoreProfile& profile, const GcrFigures& gcr) {
    platform::appendLine(drive, path, ExportLine(name, profile, gcr));
}

}  // namespace fkt
