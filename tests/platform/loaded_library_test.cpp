/*
 * Loads shared libraries at run time and checks the two places where that can fail, opening the
 * library and binding a symbol, and then a binding that works. Both failures arrive as
 * std::runtime_error, and the text must hold the name asked for as well as the loader's reason.
 */
#include "platform/loaded_library.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace fkt::platform {
namespace {

std::string FailureOf(const std::function<void()>& load) {
    try {
        load();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    // Holds none of the texts searched for below, so a load that wrongly succeeds fails those
    // checks and shows this in their output.
    return "no failure";
}

// What cannot be loaded or bound is named with the loader's own reason, at loading, never at a first call.
TEST(LoadedLibrary, AFailureNamesWhatAndWhy) {
    const std::string missing = FailureOf([] { LoadedLibrary library("libfkt-nincs-ilyen.so.7"); });
    EXPECT_NE(missing.find("libfkt-nincs-ilyen.so.7"), std::string::npos) << missing;
    EXPECT_NE(missing.find("cannot open shared object file"), std::string::npos) << missing;

    // The C library does load, so only the symbol can be at fault in the next step.
    const LoadedLibrary c("libc.so.6");
    int (*function)() = nullptr;
    const std::string unbound = FailureOf([&] { c.bind(function, "fkt_nincs_ilyen_fuggveny"); });
    EXPECT_NE(unbound.find("fkt_nincs_ilyen_fuggveny"), std::string::npos) << unbound;
    EXPECT_NE(unbound.find("undefined symbol"), std::string::npos) << unbound;
    EXPECT_EQ(function, nullptr);

    std::size_t (*length)(const char*) = nullptr;
    c.bind(length, "strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("kilenc"), 6u);
}

}  // namespace
}  // namespace fkt::platform
