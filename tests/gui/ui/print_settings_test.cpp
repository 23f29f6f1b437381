// Which printer the dialogs open on, and which choice is kept: a stand-in for a printer that is gone never
// becomes the user's choice, so the printer is offered again when it is back.
#include <gtest/gtest.h>

#include "ui/printing.h"
#include "ui/text.h"

namespace fkt {
namespace {

using ui::ChoosePrinter;
using ui::KeepPrinter;
using ui::OfferPrinter;
using ui::PrintSettings;

TEST(PrintSettings, WhatTheSetUpOffersAndSays) {
    struct Case {
        const char* what;
        QString chosen;
        bool pdfChosen;
        QString seenDefault;  // the system's default printer seen before
        QStringList available;
        QString systemDefault;  // now
        QString offered, missing;
        bool notice;
    } cases[] = {
        {"the system's default", "", false, "", {"A", "B"}, "B", "B", "", false},
        {"no default: the first", "", false, "", {"A", "B"}, "", "A", "", false},
        {"the user's printer before the default", "A", false, "B", {"A", "B"}, "B", "A", "", false},
        {"a PDF file chosen while printers were there", "", true, "B", {"A", "B"}, "B", "", "", false},
        {"the service is down: the default is gone", "", false, "B", {}, "", "", "B", true},
        {"the chosen one is gone: a file, not another printer", "A", false, "B", {"B"}, "B", "", "A", true},
        {"never any printer", "", false, "", {}, "", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintSettings s;
        s.chosenPrinter = c.chosen;
        s.pdfChosen = c.pdfChosen;
        s.systemPrinter = c.seenDefault;
        const ui::PrinterOffer offer = OfferPrinter(s, c.available, c.systemDefault);
        EXPECT_EQ(offer.printer, c.offered);
        EXPECT_EQ(offer.missing, c.missing);
        const std::string notice = ui::PrinterNotice(offer);
        EXPECT_EQ(!notice.empty(), c.notice) << notice;
        if (!c.missing.isEmpty()) {
            EXPECT_NE(notice.find(ui::fromQt(c.missing)), std::string::npos) << notice;
        }
    }
}

TEST(PrintSettings, AStandInIsUsedOnceAndTheMissingPrinterComesBack) {
    PrintSettings s;
    OfferPrinter(s, {"P"}, "P");  // seen once
    ui::PrinterOffer gone = OfferPrinter(s, {}, "");
    ChoosePrinter(s, gone, "");  // the offered PDF file, for this job
    EXPECT_TRUE(s.printer.isEmpty());
    EXPECT_FALSE(s.pdfChosen);
    EXPECT_EQ(OfferPrinter(s, {"P"}, "P").printer, "P");

    // Cancelled while it is gone: the next job is meant for it, and says that it is gone.
    gone = OfferPrinter(s, {}, "");
    KeepPrinter(s, gone);
    EXPECT_EQ(s.printer, "P");

    // Another printer picked while it is gone is a choice of the user's, and is kept.
    gone = OfferPrinter(s, {"Q"}, "");
    ChoosePrinter(s, gone, "Q");
    EXPECT_EQ(s.chosenPrinter, "Q");
    EXPECT_EQ(OfferPrinter(s, {"P", "Q"}, "P").printer, "Q");

    // A PDF file picked while printers are there is kept as well; as the only destination, it is not.
    ChoosePrinter(s, OfferPrinter(s, {"P", "Q"}, "P"), "");
    EXPECT_TRUE(s.pdfChosen);
    PrintSettings none;
    ChoosePrinter(none, OfferPrinter(none, {}, ""), "");
    EXPECT_FALSE(none.pdfChosen);
    EXPECT_EQ(OfferPrinter(none, {"P"}, "P").printer, "P");
}

}  // namespace
}  // namespace fkt
