#include "platform/file_error.h"

#include <cerrno>
#include <cstring>

#include "platform/cp1250.h"

namespace fkt::platform {
namespace {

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
        case FileError::Reason::Other:
            break;
    }
    return hu("Fájlhiba") + (systemText.empty() ? std::string() : " (" + utf8ToCp1250(systemText) + ")");
}

}  // namespace

FileError::FileError(std::string logicalPath, Reason reason, const std::string& systemText)
    : std::runtime_error(reasonText(reason, systemText) + ": " + logicalPath),
      path_(std::move(logicalPath)),
      reason_(reason) {}

FileError FileError::fromErrno(std::string logicalPath, int e) {
    switch (e) {
        case ENOENT:
            return {std::move(logicalPath), Reason::NotFound};
        case EACCES:
        case EPERM:
            return {std::move(logicalPath), Reason::AccessDenied};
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
            return {std::move(logicalPath), Reason::Other, std::strerror(e)};
    }
}

}  // namespace fkt::platform
