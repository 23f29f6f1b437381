#include "reports/html_protocol.h"

#include "marking/exam_file.h"
#include "marking/valaszok.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "reports/html_protocol_text.h"
#include "results/results_sheet.h"
#include "shell/window_set.h"
#include "ui/shell_start.h"

namespace fkt {

void ComposeHtmlProtocol(WindowSet& ws) {
    // The code names the page; without one it would be a hidden ".html". Nothing is written then.
    if (ws.exam.personal().code.find_first_not_of(' ') == std::string::npos) {
        ws.platform.message(
            hu("A kész jegyzőkönyv fájlneve a vizsgált személy kódja, de a kód üres. Adja meg a kódot a "
               "személyi "
               "adatok között (Vizsgálat, Szem. adatok), majd kérje újra a kész jegyzőkönyvet."));
        return;
    }
    ws.valasz->SavePendingEdit();  // an answer still being typed belongs in the protocol
    const PersonalData& p = ws.exam.personal();
    const std::string file = HtmlProtocolFile(p.code);
    const Examination& exam = ws.exam;
    const platform::Lines lines = HtmlProtocolLines(
        ws.drive, p, exam.marks(), ReadAnswers(ws.drive),
        FilledResultsSheet(exam.marks(), p.name, exam.gcr(), exam.profile()), exam.profile());
    // Whole or not at all: a failure leaves an earlier protocol of the code as it was, and nothing is opened.
    platform::writeLines(ws.drive, file, lines);
    ui::ShellStart(ws.platform, ws.drive, file, "", "", ui::ShowMode::Normal);
}

}  // namespace fkt
