// The program at work, to be killed: builds the window set on the drive given, unlocks it, says "ready"
// on its standard output and then works without end, saying each finished step.
//   fkt_crash_driver DRIVE open   opens A.fkt and B.fkt of the archive in turn ("opened N")
//   fkt_crash_driver DRIVE mark   the marking steps 1, 2, ... ("done K")
#include <unistd.h>

#include <QApplication>
#include <cstring>
#include <string>

#include "crash/crash_steps.h"
#include "model/paths.h"

namespace {

void say(const std::string& line) {
    const std::string out = line + "\n";
    if (::write(STDOUT_FILENO, out.data(), out.size()) < 0) ::_exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fkt::SetUpApplication();
    const fkt::platform::Drive drive(argv[1]);
    fkt::test::FakePlatform platform;
    fkt::WindowSet ws(platform, drive, {});
    fkt::crash::StartAndUnlock(ws);
    say("ready");
    if (std::strcmp(argv[2], "open") == 0) {
        // First the subject the answer files do not hold, so that every opening changes them.
        const long first = fkt::platform::readFile(drive, fkt::paths::AnswerFile(1)).starts_with("A") ? 0 : 1;
        for (long i = 1;; ++i) {
            platform.fileChoices = {(i + first) % 2 ? fkt::crash::kSubjectB : fkt::crash::kSubjectA};
            ws.exam.open();
            platform.calls.clear();
            say("opened " + std::to_string(i));
        }
    }
    for (int k = 1;; ++k) {
        fkt::crash::MarkingStep(ws, k);
        platform.calls.clear();
        say("done " + std::to_string(k));
    }
}
