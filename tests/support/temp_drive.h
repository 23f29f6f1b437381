#pragma once
// A drive in a fresh temporary folder, removed when the test ends.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/drive.h"

namespace fkt::test {

class TempDrive {
public:
    // An empty drive; with withInstallTree, the folders of c:\kelmar\fkt\ are made (empty).
    explicit TempDrive(bool withInstallTree = true);
    ~TempDrive();
    TempDrive(const TempDrive&) = delete;
    TempDrive& operator=(const TempDrive&) = delete;

    const platform::Drive& drive() const { return drive_; }
    operator const platform::Drive&() const { return drive_; }
    const std::filesystem::path& root() const { return root_; }

    // Raw access by logical path, for arranging and checking files byte for byte.
    void put(std::string_view logical, std::string_view bytes) const;
    std::string get(std::string_view logical) const;
    bool has(std::string_view logical) const;

    // Copies the shipped installation tree (data/drive_c) into the drive.
    void installShippedTree() const;

private:
    std::filesystem::path root_;
    platform::Drive drive_;
};

// The bytes of a file under tests/fixtures.
std::string fixture(std::string_view name);

}  // namespace fkt::test
