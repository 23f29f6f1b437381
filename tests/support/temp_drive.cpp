/*
 * Gives a test its own folder on disk, addressed by logical paths that the Drive turns into host
 * paths, and removes it with the object. The first drive also points the process at a private
 * cache folder, which lasts until the process exits.
 */
#include "support/temp_drive.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace fkt::test {
namespace {

fs::path makeTempFolder(const char* pattern = "fkt-drive-XXXXXX") {
    std::string path = (fs::temp_directory_path() / pattern).string();
    // mkdtemp writes the unique name over the X's in place, so it needs the string's own buffer,
    // and creates the folder.
    if (!::mkdtemp(path.data())) throw std::runtime_error("mkdtemp failed");
    return path;
}

// A cache folder of the run's own (XDG_CACHE_HOME, inherited by the programs the tests start), so that no
// test writes the cache of the user who runs it: the archive index lives there.
void UsePrivateCacheFolder() {
    // A function's static is built once, on the first call, so later drives share the folder.
    static const struct Cache {
        fs::path folder = makeTempFolder("fkt-cache-XXXXXX");
        Cache() { ::setenv("XDG_CACHE_HOME", folder.c_str(), 1); }
        ~Cache() {
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
        Cache(const Cache&) = delete;
        Cache& operator=(const Cache&) = delete;
    } cache;
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// drive_ is built from root_, so root_ must stay declared first.
TempDrive::TempDrive(bool withInstallTree) : root_(makeTempFolder()), drive_(root_) {
    UsePrivateCacheFolder();
    if (!withInstallTree) return;
    for (const char* folder :
         {"aktualis", "archivum", "doc", "excel", "html", "help", "pictures", "peldatar"})
        fs::create_directories(root_ / "kelmar" / "fkt" / folder);
}

TempDrive::~TempDrive() {
    std::error_code ec;
    // A test may have taken its own rights to the root away; without them the removal would fail.
    // The error codes keep the destructor from throwing.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
}

// Replaces an existing file and makes missing parent folders. Binary mode keeps \r\n as given.
void TempDrive::put(std::string_view logical, std::string_view bytes) const {
    fs::path host = drive_.hostPath(logical);
    fs::create_directories(host.parent_path());
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Throws when the file cannot be opened, so ask has() first where it may be absent.
std::string TempDrive::get(std::string_view logical) const {
    return slurp(drive_.hostPath(logical));
}

bool TempDrive::has(std::string_view logical) const {
    return fs::is_regular_file(drive_.hostPath(logical));
}

void TempDrive::installShippedTree() const {
    // Files already put on the drive are kept rather than overwritten by the shipped ones.
    fs::copy(FKT_SHIPPED_TREE, root_, fs::copy_options::recursive | fs::copy_options::skip_existing);
}

std::string fixture(std::string_view name) {
    return slurp(fs::path(FKT_FIXTURES) / name);
}

}  // namespace fkt::test
