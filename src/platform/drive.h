#pragma once
// The program names every file by a logical Windows path such as c:\kelmar\fkt\help\egy_KE.txt (code page
// 1250). The drive maps these to host paths: c: to the drive root, z: to the host's "/", as Wine does.

#include <filesystem>
#include <string>
#include <string_view>

namespace fkt::platform {

// A logical path as the user is shown it: one outside the drive (z:\home\user\a.fktbak) by its host path
// (/home/user/a.fktbak), which a Linux user recognises; the drive's own c:\ names as they are. Code page 1250
// like the logical path.
std::string ShownPath(std::string_view logical);

class Drive {
public:
    explicit Drive(const std::filesystem::path& cRoot);

    // $FKT_DRIVE_C, else $XDG_DATA_HOME/fkt/drive_c, else ~/.local/share/fkt/drive_c.
    static std::filesystem::path defaultRoot();

    const std::filesystem::path& root() const { return root_; }

    // The host path of a logical path. A path without a drive letter is taken from c:\. "." and ".." are
    // resolved by name and never lead above the drive's root. A component that does not exist as written is
    // matched without regard to letter case against its folder's entries, as the Windows file system does;
    // the part that matches nothing is kept as written, so new files can be named.
    // Throws FileError (not found) for a drive letter other than c: and z:, and FileError (invalid name) for
    // a path that holds a NUL byte or "?" (a character a host name had that the code page lacks, or a
    // malformed or overlong UTF-8 sequence in it), so such a path never reaches another file. The time it
    // takes grows in proportion to the path's length.
    std::filesystem::path hostPath(std::string_view logical) const;

    // The logical path of a host path: under the root, a c:\ path; elsewhere a z:\ path. A character the code
    // page lacks or malformed UTF-8 becomes "?", which hostPath refuses.
    std::string logicalPath(const std::filesystem::path& host) const;
    // The path a message shows for a host path: its c:\ name under the root, its host path elsewhere.
    std::string shownPath(const std::filesystem::path& host) const { return ShownPath(logicalPath(host)); }

private:
    std::filesystem::path root_;
};

// The last component of a logical path (after the last backslash or slash).
std::string_view fileNameOf(std::string_view logical);

}  // namespace fkt::platform
