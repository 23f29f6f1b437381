#include "support/temp_drive.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace fkt::test {
namespace {

fs::path makeTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "fkt-drive-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TempDrive::TempDrive(bool withInstallTree) : root_(makeTempFolder()), drive_(root_) {
    if (!withInstallTree) return;
    for (const char* folder :
         {"aktualis", "archivum", "doc", "excel", "html", "help", "pictures", "peldatar"})
        fs::create_directories(root_ / "kelmar" / "fkt" / folder);
}

TempDrive::~TempDrive() {
    std::error_code ec;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
}

void TempDrive::put(std::string_view logical, std::string_view bytes) const {
    fs::path host = drive_.hostPath(logical);
    fs::create_directories(host.parent_path());
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDrive::get(std::string_view logical) const {
    return slurp(drive_.hostPath(logical));
}

bool TempDrive::has(std::string_view logical) const {
    return fs::is_regular_file(drive_.hostPath(logical));
}

void TempDrive::installShippedTree() const {
    fs::copy(FKT_SHIPPED_TREE, root_, fs::copy_options::recursive | fs::copy_options::skip_existing);
}

std::string fixture(std::string_view name) {
    return slurp(fs::path(FKT_FIXTURES) / name);
}

}  // namespace fkt::test
