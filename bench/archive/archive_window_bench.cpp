// A keystroke in the archive window's search field until the table shows its result: the rows filtered,
// the model reset, the visible rows painted (offscreen); against a bare line edit's keystroke in the same
// run. Then an examination opened from the table twice (the first opening after the start and a later
// one): how long the program works before it returns, and every paint that follows, window by window.
// Archives of the given sizes (default 1,000, 10,000 and 100,000), generated in a temporary folder and
// indexed before the window opens.
//
// usage: fkt_bench_archive_window [COUNT...]

#include <QApplication>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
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

// Every paint of every widget: when, in which window, how many rectangles.
class PaintLog : public QObject {
public:
    struct Paint {
        Clock::time_point at;
        QString window;
        int rects;
    };
    std::vector<Paint> paints;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            const QWidget* w = static_cast<QWidget*>(o)->window();
            paints.push_back({Clock::now(),
                              QString::fromLatin1(w->metaObject()->className()) + "/" +
                                  QString::fromLatin1(o->metaObject()->className()),
                              int(static_cast<QPaintEvent*>(e)->region().rectCount())});
        }
        return false;
    }
};

// Opening the first examination of the table (Megnyitás): the program's own work until it returns, the
// paints that follow, window by window, and how long after the first the last came.
void OpenOne(TArchivum& w) {
    PaintLog log;
    qApp->installEventFilter(&log);
    w.StringGrid1->setCurrentIndex(w.model().index(0, 0));
    QApplication::processEvents();
    log.paints.clear();
    const auto start = Clock::now();
    w.BitBtn1->click();
    const double clicked = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    QTest::qWait(3000);
    qApp->removeEventFilter(&log);
    std::map<QString, std::pair<int, int>> byWidget;
    for (const PaintLog::Paint& p : log.paints) {
        byWidget[p.window].first++;
        byWidget[p.window].second += p.rects;
    }
    const double span =
        log.paints.empty()
            ? 0
            : std::chrono::duration<double, std::milli>(log.paints.back().at - log.paints.front().at).count();
    const double first =
        log.paints.empty() ? 0
                           : std::chrono::duration<double, std::milli>(log.paints.front().at - start).count();
    std::printf(
        "  opening an examination: %.1f ms to read it; %zu paints, the first %.1f ms after the click, the "
        "last %.1f ms after the first\n",
        clicked, log.paints.size(), first, span);
    for (const auto& [name, n] : byWidget)
        std::printf("    %-50s %5d paints %6d rectangles\n", name.toUtf8().constData(), n.first, n.second);
}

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

    // The anchor, in the same run: a bare line edit's own keystroke until it is repainted.
    QWidget bare;
    auto* line = new QLineEdit(&bare);
    bare.resize(400, 40);
    bare.show();
    QApplication::processEvents();

    // Typing names and codes as an examiner does, a key at a time, and taking them back; each keystroke
    // until the table shows its result (filtered at once or off the windows' thread) and is repainted.
    // The rounds alternate between the archive window and the bare line edit.
    std::vector<double> ms, filterMs, anchorMs;
    std::size_t shownSum = 0;
    const auto press = [](QLineEdit* edit, int key) {
        if (key == Qt::Key_Backspace)
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClick(edit, char(key));
    };
    for (int round = 0; round < 3; ++round) {
        for (const char* word : {"kovacs", "szucs eva", "a0001", "dr feher", "toth agnes", "gyori lorinc"}) {
            std::vector<int> keys;
            for (const char* c = word; *c; ++c) keys.push_back(*c);
            keys.insert(keys.end(), std::strlen(word), Qt::Key_Backspace);
            for (int key : keys) {
                auto start = Clock::now();
                press(line, key);
                line->repaint();
                anchorMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                QApplication::processEvents();

                start = Clock::now();
                press(w.Edit1, key);
                while (w.model().filtering()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                const auto filtered = Clock::now();
                w.StringGrid1->viewport()->repaint();
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                filterMs.push_back(std::chrono::duration<double, std::milli>(filtered - start).count());
                shownSum += std::size_t(w.model().rowCount());
                QApplication::processEvents();
            }
        }
    }
    std::sort(ms.begin(), ms.end());
    std::sort(filterMs.begin(), filterMs.end());
    std::sort(anchorMs.begin(), anchorMs.end());
    const auto p99 = [](const std::vector<double>& v) { return v[v.size() * 99 / 100]; };
    std::printf(
        "%7d examinations: keystroke to table repainted %.2f ms median, %.2f ms 99th percentile, "
        "%.2f ms max (%zu keys, %.0f rows shown on average); of which the key and the filter %.2f ms "
        "median, %.2f ms max; a bare line edit's keystroke %.2f ms median, %.2f ms 99th percentile\n",
        count, ms[ms.size() / 2], p99(ms), ms.back(), ms.size(), double(shownSum) / double(ms.size()),
        filterMs[filterMs.size() / 2], filterMs.back(), anchorMs[anchorMs.size() / 2], p99(anchorMs));
    OpenOne(w);  // the personal-data form's first activation reads the archive's names
    ws.fomenu->Archivum1->trigger();
    QTest::qWait(500);
    OpenOne(w);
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
