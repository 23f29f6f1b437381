// The fktscore executable, run as a user runs it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/random_exams.h"
#include "cli/score_file.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "support/temp_drive.h"

namespace fkt::cli {
namespace {

namespace fs = std::filesystem;

// Expected for a FIFO and /dev/zero given as examinations and for a FIFO given as a key, so one
// wording serves the tests of both.
constexpr const char* kNotRegular = "nem közönséges fájl (eszköz, csővezeték vagy foglalat)";

// What a run left behind. The status stays -1 when the child could not be started or waited for,
// or was ended by a signal; no exit status equals -1, so such a run cannot match an expected one.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Opened in binary, so that CR LF and code page 1250 bytes reach the comparisons unchanged. A path
// that cannot be opened gives an empty string, not an error.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Fixture(const char* name) {
    return std::string(FKT_FIXTURES) + "/" + name;
}

// Runs the real executable in a child process against a temporary drive. SetUp lays the shipped
// key into the drive, Score() starts fktscore with that drive and collects its exit status and
// both streams, and Expected() computes in this process what the streams should hold. The drive's
// root also receives the captured streams and the files a test writes, so tests must not use the
// names "stdout" and "stderr" there.
class Fktscore : public ::testing::Test {
protected:
    // Each test starts with the shipped key on the drive. A test that wants another key, or none,
    // replaces or removes it before its run.
    void SetUp() override { drive_.put(paths::GcrKeyFile, ShippedKey()); }

    static std::string ShippedKey() {
        return Slurp(std::string(FKT_SHIPPED_TREE) + "/kelmar/fkt/magyar.gcr");
    }

    // Runs fktscore with FKT_DRIVE_C set to the test's drive; standard output goes to stdoutPath if given.
    Outcome Score(const std::vector<std::string>& args, const std::string& stdoutPath = {},
                  const std::string& exe = FKTSCORE_EXE) const {
        // Without a path, standard output is captured in the drive's root and read back. With one,
        // such as /dev/full, the output goes there and run.out stays empty.
        const fs::path out = stdoutPath.empty() ? drive_.root() / "stdout" : fs::path(stdoutPath);
        const fs::path err = drive_.root() / "stderr";
        // Fork and exec rather than a shell: arguments reach fktscore byte for byte without
        // quoting. The child leaves by _exit when something fails, because exit would run the test
        // process's exit handlers and flush its copied stream buffers a second time.
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Runs within one test reuse the same two files. O_TRUNC keeps the text of a longer
            // earlier run from showing behind that of a shorter later one.
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // 126 marks a failed redirection and 127 below a failed exec. The tests expect
            // statuses from 0 to 3, so neither passes for an answer of fktscore.
            if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(126);
            ::setenv("FKT_DRIVE_C", drive_.root().c_str(), 1);
            ::alarm(60);  // a run that blocks fails instead of hanging the suite
            // execv wants pointers to non-const characters but does not write through them, so the
            // casts are sound. The pointers refer into exe and args, which outlive the call, and
            // the list must end with a null pointer.
            std::vector<char*> argv{const_cast<char*>(exe.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(exe.c_str(), argv.data());
            ::_exit(127);
        }
        Outcome run;
        int status = 0;
        // A pending alarm survives execv, so it also covers the started program. A run that it
        // ends was killed by a signal: WIFEXITED is false and the status stays -1.
        if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            run.status = WEXITSTATUS(status);
        // A given path is not read back: /dev/full yields null bytes without end, and reading it
        // would not finish.
        if (stdoutPath.empty()) run.out = Slurp(out);
        run.err = Slurp(err);
        return run;
    }

    // The lines the core unit writes for these files against the shipped key.
    static std::string Expected(const std::vector<std::string>& files, bool json) {
        // The key comes from the shipped tree and not from the test's drive, so this fits only
        // runs that score with the shipped key. One Scorer takes the files in turn, and the lines
        // follow the order of the list.
        Scorer scorer(ReadGcrKeys(platform::Drive(FKT_SHIPPED_TREE)));
        std::string out;
        for (const std::string& file : files) {
            // A file that cannot be scored fails the test here, so callers leave damaged and
            // absent files out of the list. The JSON form is given the path, which must therefore
            // be spelled as in the arguments of the run.
            EXPECT_TRUE(scorer.Score(Slurp(file))) << file;
            if (json)
                AppendJsonLine(out, file, scorer);
            else
                AppendExportLine(out, scorer);
        }
        return out;
    }

    test::TempDrive drive_{false};
};

TEST_F(Fktscore, WritesOneLineAFileInArgumentOrderInBothForms) {
    // The same file stands twice in a row and another returns at the end: a repeated argument gets
    // its own line, and a line depends on its file alone, not on the one scored before.
    const std::vector<std::string> files{Fixture("exam_worked_example.fkt"), Fixture("exam_complete.fkt"),
                                         Fixture("exam_complete.fkt"), Fixture("exam_worked_example.fkt")};
    Outcome run = Score(files);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, Expected(files, false));
    // Expected() uses the same functions as the core unit, so a mistake in them would show on both
    // sides. This literal start pins the text itself, including the double quotes of the name
    // turned into single ones.
    EXPECT_TRUE(run.out.starts_with(hu("Kiss 'Öcsi' Ödön;60;45;51;"))) << run.out;

    std::vector<std::string> args{"--json"};
    args.insert(args.end(), files.begin(), files.end());
    run = Score(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, Expected(files, true));
    // The JSON form keeps the double quotes of the name, escaped, and gives the code as the file
    // name in capitals without its extension.
    EXPECT_NE(run.out.find("\"code\":\"EXAM_WORKED_EXAMPLE\",\"name\":\"Kiss \\\"Öcsi\\\" Ödön\""),
              std::string::npos)
        << run.out;
}

TEST_F(Fktscore, NamesFilesItCannotScoreAndScoresTheRest) {
    // The two good files stand first and last, so every bad one between them must be passed over
    // without ending the run.
    const std::string good1 = Fixture("exam_worked_example.fkt"), good2 = Fixture("exam_complete.fkt");
    const std::string missing = (drive_.root() / "missing.fkt").string();
    const std::string truncated = Fixture("exam_truncated.fkt");
    const std::string folder = drive_.root().string();
    const std::string fifo = (drive_.root() / "fifo.fkt").string();
    // Opening a FIFO for reading blocks until a writer comes, and none does. The file's kind has
    // to be found out without waiting, or the alarm ends the run.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = (drive_.root() / "large.fkt").string();
    // A good examination followed by as many line ends as the limit has bytes is over the limit by
    // the examination's own size. Its start would score, so size is the reason for refusing it.
    std::ofstream(large) << Slurp(good1) << std::string(FileReader::kExaminationLimit, '\n');
    const Outcome run = Score({good1, missing, truncated, folder, fifo, "/dev/zero", large, good2});
    // One file that cannot be scored is enough for status 1, although the other lines are written.
    // The messages follow the order of the arguments.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, Expected({good1, good2}, false));
    EXPECT_EQ(run.err,
              "fktscore: " + missing + ": a fájl vagy a mappa nem található\n" + "fktscore: " + truncated +
                  ": sérült vizsgálati fájl, a program sem olvassa be: a(z) 27. sor: itt véget ér a "
                  "fájl, pedig a(z) 21. kép jelöléseinek sora (három vessző és utánuk egy pontosvessző, "
                  "például „EV,,,;” vagy „EVMV,NI,,(KE);”) következne.\n" +
                  "fktscore: " + folder + ": ez egy mappa, nem fájl\n" + "fktscore: " + fifo + ": " +
                  kNotRegular + "\nfktscore: /dev/zero: " + kNotRegular + "\nfktscore: " + large +
                  ": nagyobb 1 MiB-nál\n");
}

TEST_F(Fktscore, KeyFromTheDriveOrFromKeyOption) {
    const std::string worked = Fixture("exam_worked_example.fkt");
    // The last field is the GCR's T-score: the shipped key gives this file 1.0 point and T 16.
    // Another key changes that field while the 44 before it stays.
    EXPECT_TRUE(Score({worked}).out.ends_with(";44;16;\r\n"));
    // The short key rewards pictures 1 and 2 with 1 point each and picture 13 with 0.5: 2.5 gives 22 for a
    // man.
    EXPECT_TRUE(Score({"--key", Fixture("gcr_short.gcr"), worked}).out.ends_with(";44;22;\r\n"));
    // The option also counts after the file it applies to, so the arguments have to be read to the
    // end before scoring starts.
    EXPECT_TRUE(Score({worked, "--key", Fixture("gcr_short.gcr")}).out.ends_with(";44;22;\r\n"));

    const std::string missingKey = (drive_.root() / "none.gcr").string();
    // An unreadable key stops the run with status 2 and no output, unlike an unreadable
    // examination, which costs only its own line and gives status 1.
    Outcome run = Score({"--key", missingKey, worked});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "fktscore: nem olvasható a GCR-kulcs " + missingKey + ": a fájl vagy a mappa nem található\n");

    // An empty key, one without a code and one that is no regular file are errors, not keys that give
    // every picture "0.0".
    const fs::path root = drive_.root();
    std::ofstream(root / "empty.gcr").close();
    std::ofstream(root / "heading.gcr") << "FKT kulcs\r\n";
    // Codes are matched in capitals, so "ev" names none, and neither do XY and ZZ.
    std::ofstream(root / "nocode.gcr") << "FKT kulcs\r\nev,;\r\nXY,ZZ;\r\n";
    ASSERT_EQ(::mkfifo((root / "fifo.gcr").c_str(), 0600), 0);
    // Each reason carries its own separator: the key is the subject of the first three sentences,
    // while the FIFO's reason follows a colon. The prefix chosen in the loop matches this.
    const std::pair<const char*, std::string> bad[] = {
        {"empty.gcr", " üres"},
        {"heading.gcr", " nem kulcs: a 2–25. sora közül egyik sem nevezi meg a jelek egyikét"},
        {"nocode.gcr", " nem kulcs: a 2–25. sora közül egyik sem nevezi meg a jelek egyikét"},
        {"fifo.gcr", std::string(": ") + kNotRegular},
    };
    for (const auto& [name, reason] : bad) {
        const std::string key = (root / name).string();
        run = Score({"--key", key, worked});
        EXPECT_EQ(run.status, 2) << name;
        EXPECT_EQ(run.out, "");
        const std::string prefix =
            std::string(name) == "fifo.gcr" ? "nem olvasható a GCR-kulcs " : "a GCR-kulcs ";
        EXPECT_EQ(run.err, "fktscore: " + prefix + key + reason + "\n");
    }
    // An empty key on the drive is refused just as one given with --key.
    drive_.put(paths::GcrKeyFile, "");
    EXPECT_EQ(Score({worked}).status, 2);

    fs::remove(drive_.drive().hostPath(paths::GcrKeyFile));
    run = Score({worked});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("magyar.gcr"), std::string::npos) << run.err;
}

// Without a drive key, the key of the installed program: its template beside its bin folder, which the
// program lays into the drive at its first start. --verbose says which key was read.
TEST_F(Fktscore, TheInstalledKeyWhenTheDriveHasNone) {
    const std::string worked = Fixture("exam_worked_example.fkt");
    const fs::path install = drive_.root() / "usr";
    // The executable is copied because the installed key is looked for from the place of the
    // running file: from bin up to share/fkt/drive_c. The short key goes there so that the last
    // field tells which key was read: 16 for the drive's, 22 for the installed one.
    fs::create_directories(install / "bin");
    fs::create_directories(install / "share/fkt/drive_c/kelmar/fkt");
    const fs::path exe = install / "bin/fktscore";
    fs::copy_file(FKTSCORE_EXE, exe);
    fs::copy_file(Fixture("gcr_short.gcr"), install / "share/fkt/drive_c/kelmar/fkt/magyar.gcr");
    const std::string drivePath = drive_.drive().hostPath(paths::GcrKeyFile).string();

    // The empty second argument leaves standard output captured; it is there only to reach the
    // third, the copied executable. Both keys exist now, and the drive's goes first.
    Outcome run = Score({"--verbose", worked}, {}, exe.string());
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.ends_with(";44;16;\r\n")) << run.out;  // the drive's key
    EXPECT_EQ(run.err, "fktscore: GCR-kulcs: " + drivePath + " (a meghajtóé)\n");

    fs::remove(drivePath);
    run = Score({"--verbose", worked}, {}, exe.string());
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.ends_with(";44;22;\r\n")) << run.out;  // the short key: 2.5 points
    EXPECT_EQ(run.err,
              "fktscore: GCR-kulcs: " + (install / "share/fkt/drive_c/kelmar/fkt/magyar.gcr").string() +
                  " (a telepített programé, mert a meghajtón nincs)\n");
    // The drive has no key at this point but the installed one is still there, so --key is shown
    // to go before it.
    run = Score({"--verbose", "--key", Fixture("gcr_short.gcr"), worked}, {}, exe.string());
    EXPECT_EQ(run.err, "fktscore: GCR-kulcs: " + Fixture("gcr_short.gcr") + " (a --key adta)\n");

    // Neither: the drive's key is named as missing.
    run = Score({worked});
    // This run uses the default executable and not the copy under usr, so the key laid beside the
    // copy is not found.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "fktscore: nem olvasható a GCR-kulcs " + drivePath + ": a fájl vagy a mappa nem található\n");
}

// In a batch a file without enough marks for results keeps its line, as the program's export writes one, and
// standard error names it; so do unusual marks, which are scored as the program reads them.
TEST_F(Fktscore, FilesWithFewOrUnusualMarksAreNamedAndScored) {
    // Writes the marking as an examination of a man and returns the path, which is needed for the
    // arguments and for the expected messages.
    const auto write = [&](const char* name, const MarkingGrid& marks) {
        std::string path = (drive_.root() / name).string();
        std::ofstream(path, std::ios::binary) << test::RandomExams::File(marks, Sex::Male);
        return path;
    };
    // Twelve marked pictures are below the 18 that results need. The other marking has all 24, so
    // it draws only the note on unusual marks: picture 4 has three codes in one cell, and picture
    // 9 has a text in parentheses that is no code.
    MarkingGrid twelve, odd;
    for (int p = 1; p <= 12; ++p) twelve.setCell(MarkColumn::ED, p, "NI");
    for (int p = 1; p <= 24; ++p) odd.setCell(MarkColumn::NP, p, "KE");
    odd.setCell(MarkColumn::OD, 4, "EVIVMV");
    odd.setCell(MarkColumn::Parenthesised, 9, "(xy)");
    const std::string none = write("none.fkt", MarkingGrid{}), few = write("few.fkt", twelve),
                      unusual = write("odd.fkt", odd);
    const std::vector<std::string> files{none, few, unusual};
    Outcome run = Score(files);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, Expected(files, false));
    // Without a mark the 18 T-scores are written as 0, but the GCR still has one: 0 points give a
    // man 12.
    EXPECT_TRUE(run.out.starts_with("Teszt Elek;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;12;\r\nTeszt Elek;35;"))
        << run.out;
    EXPECT_EQ(
        run.err,
        "fktscore: " + none + ": egy kép sincs jelölve, nincs eredmény: a 18 T-érték helyén 0 áll\n" +
            "fktscore: " + few +
            ": csak 12 kép van jelölve, az eredményhez 18 kell; a sora így is kiíródik\n" +
            "fktscore: " + unusual +
            ": a(z) 4., 9. kép jelölése szokatlan (a jelölés ilyet nem ír); a program így olvassa be, és "
            "a jelölés szabályai szerint számol vele\n");
    // A Hungarian noun stays singular after a number: "1 kép", "12 kép".
    MarkingGrid one;
    one.setCell(MarkColumn::NP, 5, "KE");
    const std::string single = write("single.fkt", one);
    EXPECT_EQ(
        Score({single}).err,
        "fktscore: " + single + ": csak 1 kép van jelölve, az eredményhez 18 kell; a sora így is kiíródik\n");
    run = Score({"--json", none});
    EXPECT_EQ(run.out, Expected({none}, true));
    EXPECT_EQ(run.err, "fktscore: " + none +
                           ": egy kép sincs jelölve, nincs eredmény: a 18 T-érték helyén null áll\n");
    // These are the two files that drew messages above. With --explain the warning stands in the
    // text itself, so standard error stays empty.
    run = Score({"--explain", none, few});
    EXPECT_EQ(run.err, "");  // the text says it
}

// A trainee's folder against the reference folder: pairs by code, one row each, and the means.
TEST_F(Fktscore, AgreeSummaryPairsTwoFoldersByCode) {
    const fs::path reference = drive_.root() / "minta", trainee = drive_.root() / "tanulo";
    fs::create_directories(reference);
    fs::create_directories(trainee);
    const auto write = [](const fs::path& path, const MarkingGrid& marks) {
        std::ofstream(path, std::ios::binary) << test::RandomExams::File(marks, Sex::Female);
    };
    // halfIv has EV on pictures 1 to 12 and IV on 13 to 24, so it agrees with evEverywhere on
    // exactly half of the pictures.
    MarkingGrid evEverywhere, ivEverywhere, halfIv;
    for (int p = 1; p <= 24; ++p) {
        evEverywhere.setCell(MarkColumn::OD, p, "EV");
        ivEverywhere.setCell(MarkColumn::OD, p, "IV");
        halfIv.setCell(MarkColumn::OD, p, p <= 12 ? "EV" : "IV");
    }
    write(reference / "a01.fkt", halfIv);  // the same marking: every figure 1
    // The names differ in case, yet both give the code A01, so the two files still form a pair.
    write(trainee / "A01.FKT", halfIv);
    write(reference / "b02.fkt", evEverywhere);  // half the pictures differ
    write(trainee / "b02.fkt", halfIv);
    write(reference / "c03.fkt", evEverywhere);  // no partner
    // Has no .fkt extension and must be passed over in silence: the exact comparison of standard
    // error below leaves no room for a message about it.
    std::ofstream(reference / "jegyzet.txt") << "not an examination file";
    std::string other = test::RandomExams::File(evEverywhere, Sex::Female);
    // Adds a line to the end of the first answer. d04 thus has a partner of the same code but
    // different answers, so it is named and kept out of the means.
    other.insert(other.find("[/1]"), "Egy sor\r\n");
    std::ofstream(reference / "d04.fkt", std::ios::binary) << other;  // other answers
    write(trainee / "d04.fkt", ivEverywhere);

    Outcome run = Score({"--agree-summary", reference.string(), trainee.string()});
    // c03 and d04 make the status 1 although the two usable pairs are still reported.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "fktscore: " + (reference / "c03.fkt").string() + ": a(z) " + trainee.string() +
                           " mappában nincs C03 kódú fájl\nfktscore: " + (reference / "d04.fkt").string() +
                           " és " + (trainee / "d04.fkt").string() +
                           " válaszai különböznek (a(z) 1. képnél): nem egy vizsgálat két jelölése\n");
    // b02: 12 pictures agree, 12 are disjoint; kappa: a 12, b 12, c 12, d 228, E = 24 * 24 + 240 * 240 =
    // 58176, (264 * 240 - 58176) / (69696 - 58176) = 5184 / 11520 = 0.45. Alpha: Do 1/2; the values are
    // 36 {EV} and 12 {IV}: 36 * 12 * 2 = 864 ordered pairs at 1 of 2256, De 864/2256; alpha = 1 - (1/2) /
    // (864/2256) = 1 - 1128/864 = -0.3056.
    for (const char* line : {
             "Jelölések összevetése kódonként\n",
             "\n  Kód    Egyező  PictureAgreement  PartialPictureAgreement  Kappa    KrippendorffAlpha\n"
             "  A01    24/24   1.0000            1.0000                   1.0000   1.0000\n"
             "  B02    12/24   0.5000            0.5000                   0.4500   -0.3056\n"
             "  Átlag          0.7500            0.7500                   0.7250   0.3472\n"
             "\nAz átlag 2 pár alapján.\n",
         })
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;

    // The means checked above take in two pairs: kappa (1 + 0.45) / 2 = 0.7250 and alpha (1 -
    // 0.3056) / 2 = 0.3472.
    run = Score({"--json", "--agree-summary", reference.string(), trainee.string()});
    const nlohmann::json json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["pairs"].size(), 2u);
    EXPECT_EQ(json["pairs"][1]["code"], "B02");
    EXPECT_EQ(json["pairs"][1]["trainee"], (trainee / "b02.fkt").string());
    EXPECT_DOUBLE_EQ(double(json["pairs"][1]["Kappa"]), 0.45);
    EXPECT_DOUBLE_EQ(double(json["pairs"][1]["KrippendorffAlpha"]), 1 - 1128.0 / 864);
    // In the counts of EV below, "first" is the reference, 12 in a01 and 24 in b02, which makes
    // 36; "second" is the trainee, 12 in each, which makes 24. All 24 of those are on pictures
    // where the reference has EV too.
    EXPECT_EQ(json["means"]["pairs"], 2);
    // Each code over the 48 pictures of both pairs: EV a 24, b 12, c 0, d 12, E = 36 * 24 + 12 * 24 = 1152,
    // kappa (48 * 36 - 1152) / (2304 - 1152) = 0.5; no marking gives KE, so it has no kappa.
    EXPECT_EQ(json["codes"]["EV"],
              (nlohmann::json{{"first", 36}, {"second", 24}, {"both", 24}, {"Kappa", 0.5}}));
    EXPECT_TRUE(json["codes"]["KE"]["Kappa"].is_null());
    run = Score({"--agree-summary", reference.string(), trainee.string()});
    EXPECT_NE(run.out.find("a 48 képen"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n  EV      36       24         24  0.5000\n"), std::string::npos) << run.out;
    // json still holds the parsed result of the --json run, while run has been replaced by the
    // text form.
    EXPECT_DOUBLE_EQ(double(json["means"]["PictureAgreement"]), 0.75);
    // Pairs with a kappa are counted on their own, because a kappa can be undefined, as KE's is
    // above. Here both pairs have one.
    EXPECT_EQ(json["means"]["KappaPairs"], 2);

    // A folder that does not exist is an error of the input, status 1, and not one of usage,
    // status 2.
    run = Score({"--agree-summary", reference.string(), (drive_.root() / "nincs").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("nincs: a fájl vagy a mappa nem található\n"), std::string::npos) << run.err;
}

TEST_F(Fktscore, UsageErrorsScoreNothing) {
    const std::string worked = Fixture("exam_worked_example.fkt");
    // Some cases fail because an option takes the file as its value: after "--key" no file is left
    // to score, and after "-j" the path is no number. The folders "a" and "b" are not there, yet
    // the status is 2 and not 1, so usage is checked before any path is looked at.
    const std::vector<std::vector<std::string>> cases{
        {},
        {"--json"},
        {"--bogus", worked},
        {"-j", worked},
        {"-j", "0", worked},
        {"--jobs=x", worked},
        {worked, "--key"},
        {"--key", worked},
        {"--explain", "--agree", worked, worked},
        {"--agree", worked},
        {"--agree", worked, worked, worked},
        {"--agree-summary", "a"},
        {"--agree-summary", "--agree", "a", "b"},
        {"--agree-summary", "--explain", "a", "b"},
    };
    for (const auto& args : cases) {
        const Outcome run = Score(args);
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("usage: fktscore [--key FILE] [--json] [--verbose] [-j N] FILE..."),
                  std::string::npos)
            << run.err;
    }
}

// Several runs of files on several threads write what one thread writes: the lines, and the messages of
// damaged, missing and sparsely marked files between them, in the order of the files.
TEST_F(Fktscore, ThreadsChangeNothingThatIsWritten) {
    test::RandomExams exams(2512);
    std::vector<std::string> files;
    for (int i = 0; i < 150; ++i) {
        const fs::path path = drive_.root() / ("t" + std::to_string(i) + ".fkt");
        std::string bytes = test::RandomExams::File(exams.Marks(), exams.AnySex());
        // Cuts files 5, 22, 39 and so on up to 141 in half: nine damaged files spread over the
        // list.
        if (i % 17 == 5) bytes.resize(bytes.size() / 2);  // damaged
        std::ofstream(path, std::ios::binary) << bytes;
        // Files 7, 48, 89 and 130 are written under their plain names but passed with a suffix, so
        // four arguments name nothing. None of them is among the damaged ones.
        files.push_back(i % 41 == 7 ? path.string() + ".missing" : path.string());
    }
    for (const char* mode : {"--json", "--explain"}) {
        // The number of jobs stands first so that the loop below can replace args[0] and keep the
        // rest the same.
        std::vector<std::string> args{"--jobs=1", mode};
        args.insert(args.end(), files.begin(), files.end());
        const Outcome one = Score(args);
        ASSERT_EQ(one.status, 1);
        // Makes sure that the single-threaded run has messages of both kinds; otherwise equal
        // error streams would say little about their order.
        ASSERT_NE(one.err.find("sérült vizsgálati fájl"), std::string::npos);
        ASSERT_NE(one.err.find(".missing: a fájl vagy a mappa nem található"), std::string::npos);
        for (const char* jobs : {"--jobs=3", "--jobs=16"}) {
            args[0] = jobs;
            const Outcome many = Score(args);
            EXPECT_EQ(many.status, one.status) << jobs << " " << mode;
            EXPECT_EQ(many.out, one.out) << jobs << " " << mode;
            EXPECT_EQ(many.err, one.err) << jobs << " " << mode;
        }
    }
}

TEST_F(Fktscore, DoubleDashMakesTheRestFiles) {
    // After "--" the word "--json" is a file name: the line keeps the export form, and the file
    // that is not there gives status 1.
    const Outcome run = Score({Fixture("exam_worked_example.fkt"), "--", "--json"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, Expected({Fixture("exam_worked_example.fkt")}, false));
    EXPECT_EQ(run.err, "fktscore: --json: a fájl vagy a mappa nem található\n");
}

TEST_F(Fktscore, HelpNamesEveryJsonField) {
    // --help wins even over an unknown option after it, which alone would be a usage error with
    // status 2.
    const Outcome run = Score({"--help", "--bogus"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // The field names are taken from a real JSON line, so a field added to the output fails here
    // until the help text names it.
    const std::string json = Expected({Fixture("exam_worked_example.fkt")}, true);
    const std::regex key("\"(\\w+)\":");
    // The iterator refers into json, so that string has to stay a named variable for the whole
    // loop.
    for (auto it = std::sregex_iterator(json.begin(), json.end(), key); it != std::sregex_iterator(); ++it)
        EXPECT_NE(run.out.find((*it)[1].str()), std::string::npos) << (*it)[1].str();
    for (const char* topic : {"--key FILE", "Exit status", "code page 1250", "UTF-8", "CR LF", "--explain",
                              "--agree FIRST SECOND", "PictureAgreement", "Kappa", "\"qualifier\"", "1 MiB"})
        EXPECT_NE(run.out.find(topic), std::string::npos) << topic;
}

// --explain --json and --json of the same run, over generated files of both sexes: the same figures.
TEST_F(Fktscore, ExplainGivesTheFiguresOfJson) {
    test::RandomExams exams(1314);
    std::vector<std::string> files;
    for (int n = 0; n < 40; ++n) {
        files.push_back((drive_.root() / ("e" + std::to_string(n) + ".fkt")).string());
        std::ofstream(files.back(), std::ios::binary)
            << test::RandomExams::File(exams.Marks(), exams.AnySex());
    }
    std::vector<std::string> args{"--json"};
    args.insert(args.end(), files.begin(), files.end());
    const Outcome plain = Score(args);
    // Puts --explain before the --json already there; the file list stays the same, so line n of
    // both outputs belongs to the same file.
    args.insert(args.begin(), "--explain");
    const Outcome explain = Score(args);
    ASSERT_EQ(plain.status, 0);
    ASSERT_EQ(explain.status, 0);
    // The generator now and then gives a picture a third mark: named, and scored all the same.
    std::istringstream notes(explain.err);
    // Every line on standard error must be the note on unusual marks. No lines at all pass too,
    // since the loop then checks nothing.
    for (std::string note; std::getline(notes, note);)
        EXPECT_NE(note.find(" kép jelölése szokatlan"), std::string::npos) << note;
    std::istringstream plainLines(plain.out), explainLines(explain.out);
    std::string plainLine, explainLine;
    int lines = 0;
    // The loop ends as soon as either output runs out, which would hide lost lines. The count of
    // 40 after it rules that out.
    while (std::getline(plainLines, plainLine) && std::getline(explainLines, explainLine)) {
        ++lines;
        const auto p = nlohmann::json::parse(plainLine), e = nlohmann::json::parse(explainLine);
        EXPECT_EQ(e["file"], p["file"]);
        EXPECT_EQ(e["AnswerCount"], p["AnswerCount"]);
        for (const auto& f : e["figures"]) EXPECT_EQ(f["T"], p["T_" + std::string(f["figure"])]) << f;
        EXPECT_EQ(e["gcr"]["total"], p["GcrTotal"]);
        EXPECT_EQ(e["gcr"]["T"], p["GcrTScore"]);
        for (const auto& pct : e["percentages"]) EXPECT_EQ(pct["value"], p[std::string(pct["percentage"])]);
    }
    EXPECT_EQ(lines, 40);

    // A path that does not exist between two good files must not cut off the second explanation.
    // The codes E0 and E1 come from the file names.
    const Outcome text = Score({"--explain", files[0], (drive_.root() / "missing.fkt").string(), files[1]});
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.out.find("Teszt Elek — " + files[0] + " (kód: E0)\nNem: "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Teszt Elek — " + files[1] + " (kód: E1)\nNem: "), std::string::npos) << text.out;
    EXPECT_NE(text.err.find("missing.fkt: a fájl vagy a mappa nem található"), std::string::npos);
}

TEST_F(Fktscore, AgreeComparesOnlyTwoMarkingsOfOneExamination) {
    const std::string worked = Fixture("exam_worked_example.fkt");
    const std::string bytes = Slurp(worked);
    const fs::path root = drive_.root();
    const auto write = [&](const char* name, const std::string& content) {
        std::ofstream(root / name, std::ios::binary) << content;
        return (root / name).string();
    };
    std::string remarked = bytes;
    // Exchanges the marks of the first picture for others of the same length. One picture of 24
    // then differs: 23/24 = 0.9583.
    remarked.replace(remarked.find("EV,,,;"), 6, "IV,,,;");  // picture 1
    const std::string second = write("second.fkt", remarked);
    std::string otherAnswer = bytes;
    // The marks stay as they were and only the first answer grows by a line, so the refusal below
    // can come only from the answers.
    otherAnswer.insert(otherAnswer.find("[/1]"), "Egy sor\r\n");
    const std::string different = write("answers.fkt", otherAnswer);
    std::string woman = bytes;
    // The five characters are a line holding just "1", the sex, with the line ends around it.
    // Including them keeps the search from hitting a 1 inside another line.
    woman.replace(woman.find("\r\n1\r\n"), 5, "\r\n2\r\n");
    const std::string female = write("woman.fkt", woman);

    Outcome run = Score({"--agree", worked, second});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("PictureAgreement = 23/24 = 0.9583"), std::string::npos) << run.out;
    run = Score({"--json", "--agree", worked, second});
    EXPECT_EQ(run.status, 0);
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["AgreeingPictures"], 23);
    // The JSON form ends its line with LF alone, while an export line ends with CR LF.
    EXPECT_TRUE(run.out.ends_with("}\n"));

    run = Score({"--agree", worked, different});
    // A refused comparison writes nothing to standard output, so no figure can be taken for a
    // result.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "fktscore: " + worked + " és " + different +
                           " válaszai különböznek (a(z) 1. képnél): nem egy vizsgálat két jelölése\n");
    run = Score({"--agree", female, worked});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("más-más nemet ad a Vsz.-nek"), std::string::npos) << run.err;
    run = Score({"--agree", worked, (root / "missing.fkt").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("missing.fkt: a fájl vagy a mappa nem található"), std::string::npos) << run.err;
}

// A name that a spreadsheet would take for a formula, or that holds terminal escapes: the name is read as
// the program's form holds it (a tab as a space, other control characters left out), so the line is the
// program's export line byte for byte; it shows the name as text, and standard error says it was cleaned.
TEST_F(Fktscore, NamesDoNotActOnTheReader) {
    std::string bytes = Slurp(Fixture("exam_worked_example.fkt"));
    // Replaces the whole first line, the name, by a text with a formula, an escape sequence, a
    // semicolon and a tab.
    bytes.replace(0, bytes.find("\r\n"), "=HYPERLINK(\"http://x\")\x1b[2J;@SUM(1)\t");
    const std::string file = (drive_.root() / "formula.fkt").string();
    std::ofstream(file, std::ios::binary) << bytes;
    Outcome run = Score({file});
    EXPECT_EQ(run.status, 0);
    // An apostrophe goes before the "=", double quotes become single ones, and the semicolon
    // becomes a comma because it separates the fields. Of the escape sequence only the escape
    // character goes, so "[2J" stays as text, and the tab becomes a space.
    EXPECT_TRUE(run.out.starts_with("'=HYPERLINK('http://x')[2J,@SUM(1) ;60;45;")) << run.out;
    // Leaves out the last two characters, the CR LF that ends the line. Written as i + 2 < size
    // because size() - 2 would wrap around on empty output.
    for (std::size_t i = 0; i + 2 < run.out.size(); ++i)
        EXPECT_GE(static_cast<unsigned char>(run.out[i]), 0x20);
    EXPECT_NE(run.err.find(file + ": Vezérlőkaraktert tartalmazott: a Vsz. neve;"), std::string::npos)
        << run.err;
    run = Score({"--json", file});
    // JSON has its own escaping, so the quotes and the semicolon stay and no apostrophe is added.
    // The control characters are gone here too, since they are dropped when the name is read.
    EXPECT_NE(run.out.find(R"("name":"=HYPERLINK(\"http://x\")[2J;@SUM(1) ")"), std::string::npos) << run.out;
}

// Lines the reader passes over are scored as the program scores them, and named on standard error: a 25th
// MarkLine before the first answer block, text between two blocks.
TEST_F(Fktscore, SkippedLinesAreNamed) {
    std::string bytes = Slurp(Fixture("exam_worked_example.fkt"));
    const Outcome plain = Score({Fixture("exam_worked_example.fkt")});
    bytes.insert(bytes.find("[1]\r\n"), "EV,,,;\r\n");
    bytes.insert(bytes.find("[3]\r\n"), "megjegyzes\r\n");
    const std::string file = (drive_.root() / "extra.fkt").string();
    std::ofstream(file, std::ios::binary) << bytes;
    const Outcome run = Score({file});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, plain.out);
    // The pattern must match the whole of standard error, and "." does not match a line end, so
    // there are exactly two messages in this order. The second line number depends on the length
    // of the answers and is left open.
    const std::regex named(
        ".*extra\\.fkt: A\\(z\\) 31\\. sort a program kihagyta: a 24\\. kép.*\n"
        ".*extra\\.fkt: A\\(z\\) \\d+\\. sort a program kihagyta: a\\(z\\) 2\\. és "
        "a\\(z\\) 3\\. kép válasza.*\n");
    EXPECT_TRUE(std::regex_match(run.err, named)) << run.err;
}

TEST_F(Fktscore, OutputThatCannotBeWritten) {
    // Every write to /dev/full fails for lack of space. With buffered output the failure may show
    // only at the flush, so the run must check its output to the end before it reports success.
    const Outcome run = Score({Fixture("exam_worked_example.fkt")}, "/dev/full");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "fktscore: nem írható a szabványos kimenet: megtelt a lemez\n");
}

}  // namespace
}  // namespace fkt::cli
