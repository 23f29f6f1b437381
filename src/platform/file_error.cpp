/*
 * Turns an errno value or a Reason into an exception whose message is a Hungarian sentence in code
 * page 1250, followed by the path as the user is shown it. fromErrno first picks out the codes
 * that have a Reason of their own. The others become Reason::System, with a sentence from
 * HungarianReason or, failing that, the system's wording. The constructor passes this text to
 * reasonText, which converts it from UTF-8.
 */
#include "platform/file_error.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/cp1250.h"
#include "platform/drive.h"

namespace fkt::platform {
namespace {

// The reasons a system call on a file, a folder, a lock or a mount gives, beyond those FileError names.
const char* HungarianReason(int e) {
    // The sentences are UTF-8 literals and are returned unconverted, because reasonText converts
    // them; a second conversion would turn their accented letters into "?". Null means that the
    // code has no sentence here, and the caller must test for it.
    switch (e) {
        case EIO:
            return "Az adathordozó olvasása vagy írása nem sikerült (be- és kiviteli hiba)";
        case ENOSYS:
        // On Linux both names have one value, and a repeated case label would not compile, hence
        // the condition around the second.
        case EOPNOTSUPP:
#if EOPNOTSUPP != ENOTSUP
        case ENOTSUP:
#endif
            return "A meghajtó fájlrendszere nem ismeri ezt a műveletet";
        case EBUSY:
        case ETXTBSY:
            return "A fájlt vagy a mappát éppen más használja";
        case EEXIST:
            return "Már van ilyen nevű fájl vagy mappa";
        case ENOTEMPTY:
            return "A mappa nem üres";
        case ENAMETOOLONG:
            return "A fájlnév vagy az elérési út túl hosszú";
        case ELOOP:
            return "Az elérési út szimbolikus hivatkozásai körbeérnek vagy túl sokan vannak";
        case EMFILE:
        case ENFILE:
            return "Túl sok fájl van egyszerre megnyitva";
        case ENOMEM:
            return "Nincs elég memória";
        case EFBIG:
        case EOVERFLOW:
            return "A fájl túl nagy a meghajtó fájlrendszeréhez";
        case EXDEV:
            return "Ez nem végezhető el két különböző meghajtó között";
        // EWOULDBLOCK has the same value on Linux, so a lock that is held elsewhere would get this
        // sentence too.
        case EAGAIN:
            return "Átmenetileg nem érhető el; próbálja újra";
        case EINTR:
            return "A művelet megszakadt";
        case EINVAL:
            return "A meghajtó fájlrendszere ezt a nevet vagy műveletet nem fogadja el";
        case EILSEQ:
            return "A név olyan karaktert tartalmaz, amelyet a meghajtó fájlrendszere nem tud tárolni";
        // On many file systems each subfolder's ".." counts as a link to its parent, so a folder
        // can reach the link limit by holding too many subfolders.
        case EMLINK:
            return "A mappában túl sok a bejegyzés";
        case ENOLCK:
            return "A meghajtó nem tud fájlzárat adni";
        case ESTALE:
            return "A hálózati meghajtón a fájl időközben megváltozott vagy eltűnt";
        case ENOTCONN:
        case ECONNABORTED:
        case ECONNRESET:
        case ECONNREFUSED:
        case EHOSTDOWN:
        case EHOSTUNREACH:
        case ENETDOWN:
        case ENETUNREACH:
            return "A hálózati vagy külső meghajtó kapcsolata megszakadt";
        case ETIMEDOUT:
            return "A meghajtó nem válaszolt időben";
        case EUCLEAN:
            return "A meghajtó fájlrendszere sérült; ellenőrizni kell";
        case EBADMSG:
            return "Sérült adat";
        case ENODEV:
        case ENXIO:
            return "Az eszköz nem érhető el";
        case ENOMEDIUM:
            return "Nincs adathordozó a meghajtóban";
        default:
            return nullptr;
    }
}

// systemText is UTF-8 and is used for System and Other only; with the remaining reasons it is
// ignored. The result is in code page 1250.
std::string reasonText(FileError::Reason reason, const std::string& systemText) {
    switch (reason) {
        case FileError::Reason::NotFound:
            return hu("A fájl vagy a mappa nem található");
        case FileError::Reason::AccessDenied:
            return hu("Hozzáférés megtagadva");
        case FileError::Reason::DiskFull:
            return hu("Megtelt a lemez");
        case FileError::Reason::NotAFolder:
            return hu("Az elérési út egy tagja nem mappa");
        case FileError::Reason::ReadOnly:
            return hu("Csak olvasható adathordozó");
        case FileError::Reason::IsAFolder:
            return hu("Ez egy mappa, nem fájl");
        case FileError::Reason::NotARegularFile:
            return hu("Nem közönséges fájl (eszköz, csővezeték vagy foglalat)");
        case FileError::Reason::TooLarge:
            return hu("A fájl túl nagy az ilyen fajta fájlokhoz");
        case FileError::Reason::Protected:
            return hu("A fájl írásvédett vagy nem olvasható, a program nem írja felül");
        case FileError::Reason::InvalidName:
            return hu("Érvénytelen fájlnév (nulla bájt, hibás UTF-8 vagy a kódlapon nem írható karakter)");
        // The text is a whole sentence already, so it stands without the general "Fájlhiba" in
        // front.
        case FileError::Reason::System:
            return utf8ToCp1250(systemText);
        // Goes on to the return below the switch. As there is no default label, a compiler that
        // checks switches over enums can point out a Reason added without a case.
        case FileError::Reason::Other:
            break;
    }
    return hu("Fájlhiba") + (systemText.empty() ? std::string() : " (" + utf8ToCp1250(systemText) + ")");
}

}  // namespace

// The base is initialised before the members, so ShownPath reads logicalPath before it is moved
// into path_. The message and path_ can differ: for z:\home\a.txt the message ends in /home/a.txt,
// while path_ keeps the logical form.
FileError::FileError(std::string logicalPath, Reason reason, const std::string& systemText)
    : std::runtime_error(reasonText(reason, systemText) + ": " + ShownPath(logicalPath)),
      path_(std::move(logicalPath)),
      reason_(reason) {}

FileError FileError::fromErrno(std::string logicalPath, int e) {
    switch (e) {
        case ENOENT:
            return {std::move(logicalPath), Reason::NotFound};
        case EACCES:
        case EPERM:
            return {std::move(logicalPath), Reason::AccessDenied};
        // A used-up quota is reported as a full disk, even if the disk itself still has room.
        case ENOSPC:
        case EDQUOT:
            return {std::move(logicalPath), Reason::DiskFull};
        case ENOTDIR:
            return {std::move(logicalPath), Reason::NotAFolder};
        case EROFS:
            return {std::move(logicalPath), Reason::ReadOnly};
        case EISDIR:
            return {std::move(logicalPath), Reason::IsAFolder};
        default:
            break;
    }
    // May be null, so it is tested before a std::string is built from it.
    const char* reason = HungarianReason(e);
    // One the table lacks: the system's own text only after a Hungarian sentence.
    return {std::move(logicalPath), Reason::System,
            reason ? std::string(reason)
                   : "Váratlan rendszerhiba (hibakód: " + std::to_string(e) + ", " + std::strerror(e) + ")"};
}

// Borrows the sentence from an exception made with an empty path, so both ways of reporting a code
// use the same words. ShownPath leaves an empty path empty, so the message ends in exactly ": ":
// "Megtelt a lemez: " is cut to "Megtelt a lemez". If the constructor's separator changes, the 2
// below must change with it.
std::string SystemErrorText(int e) {
    // what() points into a temporary that ends with this statement, so the text is copied into a
    // string here.
    const std::string text = FileError::fromErrno({}, e).what();
    return text.substr(0, text.size() - 2);  // without ": " and the empty path
}

}  // namespace fkt::platform
