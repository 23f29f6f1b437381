// The window tests never see the machine's printers, whether it has any or not: they print into PDF files
// or nowhere.
#include "support/private_printing.h"

#include <gtest/gtest.h>

#include <QPrinterInfo>
#include <cstdlib>
#include <filesystem>

namespace fkt {
namespace {

TEST(PrivatePrinting, NoPrinterOfTheMachineIsInSight) {
    const char* server = std::getenv("CUPS_SERVER");
    ASSERT_NE(server, nullptr);
    EXPECT_STREQ(server, test::NoPrintingService());
    EXPECT_FALSE(std::filesystem::exists(server));
    EXPECT_EQ(std::getenv("PRINTER"), nullptr);
    EXPECT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty());
    EXPECT_TRUE(QPrinterInfo::defaultPrinterName().isEmpty());
}

}  // namespace
}  // namespace fkt
