/*
 * Derives the paths of the installation tree from InstallRoot by joining texts; two functions add
 * a picture number to build the paths of numbered files. Nothing here touches the disk.
 */
#pragma once
// The fixed logical paths of the installation tree.

#include <string>

namespace fkt::paths {

// The constants built on this one copy its text when they are initialised, in the order written,
// so it must stay above them.
inline const std::string InstallRoot = "c:\\kelmar\\fkt\\";
inline const std::string WorkFolder = InstallRoot + "aktualis\\";
// Has no closing backslash, like DocFolder and ExcelFolder, so a file name cannot be appended
// directly as it can to WorkFolder.
inline const std::string ArchiveFolder = InstallRoot + "archivum";
inline const std::string HelpFolder = InstallRoot + "help\\";
inline const std::string PicturesFolder = InstallRoot + "pictures\\";
inline const std::string ExamplesFolder = InstallRoot + "peldatar\\";
inline const std::string DocFolder = InstallRoot + "doc";
inline const std::string ExcelFolder = InstallRoot + "excel";
inline const std::string HtmlFolder = InstallRoot + "html\\";

inline const std::string PasswordStore = InstallRoot + "standard.dat";
inline const std::string GcrKeyFile = InstallRoot + "magyar.gcr";
inline const std::string ExaminerList = InstallRoot + "vv.txt";
inline const std::string SchoolingList = InstallRoot + "isk.txt";
inline const std::string NotepadFile = InstallRoot + "notesz.txt";
inline const std::string InstructionFile = HelpFolder + "instruk.txt";
inline const std::string ProtocolFile = InstallRoot + "doc\\jkv.txt";
inline const std::string LedOn = PicturesFolder + "LedOn.bmp";
inline const std::string LedOff = PicturesFolder + "LedOff.bmp";
inline const std::string Background = PicturesFolder + "hatter.bmp";
inline const std::string SubjectImportFile = "c:\\kelmar\\tanacsos\\aktualis\\aktualis.dat";

// aktualis\N.val, the answer to picture N.
inline std::string AnswerFile(int picture) {
    // AnswerFile(7) ends in "aktualis\7.val"; the number is neither padded nor checked.
    return WorkFolder + std::to_string(picture) + ".val";
}
// pictures\N.bmp
inline std::string PictureFile(int picture) {
    return PicturesFolder + std::to_string(picture) + ".bmp";
}

}  // namespace fkt::paths
