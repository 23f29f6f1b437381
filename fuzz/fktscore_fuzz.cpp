// fktscore's whole scoring of one file on any bytes, against the shipped key: the figures of a file it scores
// give one spreadsheet line of 20 fields that ends with its only line end (with 18 zeros when no picture is
// marked), and one JSON line that parses.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "cli/score_file.h"
#include "fuzz_support.h"
#include "platform/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fkt::cli::Scorer scorer(
        fkt::ParseGcrKeys(fkt::platform::splitLines(fkt::fuzz::shippedFile("kelmar/fkt/magyar.gcr"))));
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!scorer.Score(bytes)) return 0;
    std::string line;
    fkt::cli::AppendExportLine(line, scorer);
    FUZZ_CHECK(line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0);
    FUZZ_CHECK(line.find_first_of("\r\n") == line.size() - 2);
    // Exactly its 20 fields for any reader: no quote, and no semicolon but the 20 that end the fields.
    FUZZ_CHECK(line.find('"') == std::string::npos && std::count(line.begin(), line.end(), ';') == 20);
    if (scorer.score().markedPictures == 0) {
        std::string zeros;
        for (int i = 0; i < 18; ++i) zeros += ";0";
        const std::size_t gcr = line.rfind(';', line.size() - 4);
        FUZZ_CHECK(gcr != std::string::npos && gcr >= zeros.size() &&
                   line.compare(gcr - zeros.size(), zeros.size(), zeros) == 0);
    }
    std::string json;
    fkt::cli::AppendJsonLine(json, "/tmp/a.fkt", scorer);
    FUZZ_CHECK(!json.empty() && json.back() == '\n');
    FUZZ_CHECK(nlohmann::json::accept(json));
    return 0;
}
