// A keystroke in the archive window's search field until the table shows its result: the rows filtered,
// the model reset, the visible rows painted (offscreen). Archives of the given sizes (default 1,000, 10,000
// and 100,000), generated in a temporary folder and indexed before the window opens.
//
// usage: fkt_bench_archive_window [COUNT...]

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "archive/archive_gen.h"  // bench/archive
#include "archive/archive_index.h"
#include "archive/archive_model.h"
#include "archive/archivum.h"
#include "shell/fo_menu.h"
#include "shell/startup.h"
#include "shell/window_set.h"
#include "support/app_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace fkt;

void Run(int count) {
    test::TempDrive drive;
    test::writeSmallInstallation(drive);
    bench::ArchiveGenerator generator;
    generator.Write(drive.drive().hostPath(paths::ArchiveFolder), count);
    {
        archive::ArchiveIndex index(archive::IndexHostPath(drive), ReadGcrKeys(drive));
        std::atomic<bool> stop = false;
        index.Update(drive, stop);
    }
    test::FakePlatform platform;
    WindowSet ws(platform, drive.drive(), {});
    ReadPasswordInForce(ws);
    QTest::keyClicks(ws.fomenu->Edit1, test::kTestPassword);
    ws.fomenu->Archivum1->trigger();
    TArchivum& w = *ws.Archivum;
    w.resize(900, 600);
    if (!QTest::qWaitFor([&] { return w.model().total() == std::size_t(count); }, 600000)) {
        std::fprintf(stderr, "the listing did not arrive\n");
        return;
    }
    // The window's own update of the index (it reads the folder again when it opens) has ended.
    QTest::qWait(count / 20 + 500);
    QTest::keyClick(w.Edit1, 'x');  // the first paint of the fonts and the rows, before the timing
    QTest::keyClick(w.Edit1, Qt::Key_Backspace);
    w.StringGrid1->viewport()->repaint();
    QApplication::processEvents();

    // Typing names and codes as an examiner does, a key at a time, and taking them back.
    std::vector<double> ms, filterMs;
    std::size_t shownSum = 0;
    for (const char* word : {"kovacs", "szucs eva", "a0001", "dr feher", "toth agnes", "gyori lorinc"}) {
        std::vector<int> keys;
        for (const char* c = word; *c; ++c) keys.push_back(*c);
        keys.insert(keys.end(), std::strlen(word), Qt::Key_Backspace);
        for (int key : keys) {
            const auto start = Clock::now();
            if (key == Qt::Key_Backspace)
                QTest::keyClick(w.Edit1, Qt::Key_Backspace);
            else
                QTest::keyClick(w.Edit1, char(key));
            const auto filtered = Clock::now();
            w.StringGrid1->viewport()->repaint();
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            filterMs.push_back(std::chrono::duration<double, std::milli>(filtered - start).count());
            shownSum += std::size_t(w.model().rowCount());
            QApplication::processEvents();
        }
    }
    std::sort(ms.begin(), ms.end());
    std::sort(filterMs.begin(), filterMs.end());
    std::printf(
        "%7d examinations: keystroke to table repainted %.2f ms median, %.2f ms 99th percentile, "
        "%.2f ms max (%zu keys, %.0f rows shown on average); of which the key and the filter %.2f ms "
        "median, %.2f ms max\n",
        count, ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back(), ms.size(),
        double(shownSum) / double(ms.size()), filterMs[filterMs.size() / 2], filterMs.back());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fkt::SetUpApplication();
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {1000, 10000, 100000};
    for (int count : counts) Run(count);
    return 0;
}
