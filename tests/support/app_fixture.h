#pragma once
// A whole program for a window test: a temporary drive with a small installation, the fake platform and a
// fresh window set. The password of the small installation is "123456".

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/window_set.h"
#include "support/fake_platform.h"
#include "support/temp_drive.h"

namespace fkt::test {

inline constexpr const char* kTestPassword = "123456";

// What the program needs to start quietly: the GCR key, the password store (plain form), both layout files,
// the two lists, the instruction text, the 24 pictures (picture N is N pixels wide and 1 high) and 24 empty
// answer files.
void writeSmallInstallation(const TempDrive& drive);

// A Windows bitmap of width by 1 pixels, so that tests can tell pictures apart by their size.
std::string tinyBitmap(int width);

// The program on a small installation, started and unlocked, outside a test: for the window benchmarks.
struct UnlockedProgram {
    UnlockedProgram();
    ~UnlockedProgram();

    TempDrive drive;
    FakePlatform platform;
    std::unique_ptr<WindowSet> ws;
};

class AppTest : public ::testing::Test {
protected:
    AppTest();
    ~AppTest() override;

    // Creates the window set as start-up does, with the given command line, and reads the password.
    void startProgram(std::vector<std::string> commandLine = {});
    // Types the password into the lock, one character at a time.
    void unlock();

    TempDrive drive;
    FakePlatform platform;
    std::unique_ptr<WindowSet> ws;
};

}  // namespace fkt::test
