#include "reports/html_protocol.h"

#include "marking/exam_file.h"
#include "marking/valaszok.h"
#include "platform/text_file.h"
#include "reports/html_protocol_text.h"
#include "results/eredmeny.h"
#include "shell/window_set.h"
#include "ui/shell_start.h"

namespace fkt {

void ComposeHtmlProtocol(WindowSet& ws) {
    ws.valasz->SavePendingEdit();  // an answer still being typed belongs in the protocol
    const RunState& s = ws.state;
    const std::string file = HtmlProtocolFile(s.personal.code);
    const platform::Lines lines =
        HtmlProtocolLines(ws.drive, s.personal, s.marks, ReadAnswers(ws.drive), ws.Eredm->sheet(), s.profile);
    // Whole or not at all: a failure leaves an earlier protocol of the code as it was, and nothing is opened.
    platform::writeLines(ws.drive, file, lines);
    ui::ShellStart(ws.platform, file, "", "", ui::ShowMode::Normal);
}

}  // namespace fkt
