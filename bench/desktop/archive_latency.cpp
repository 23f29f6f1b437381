// The archive window of the real program on a real X server (run under tests/desktop/xsession, see
// bench/desktop/latency.sh), with a generated archive of COUNT examinations (100,000 unless told):
// - "open": Return in the archive window, the examination of the chosen row opened, to the end of the last
//   paint of any window while the personal-data form waits for its user; every paint of each widget and the
//   rectangles of its region are counted. The anchor, in the same run: a bare window of the form's size
//   shown by Return in a bare line edit.
// - "search": a keystroke in the search field to the end of the table's last repaint, typing names and codes
//   and taking them back; against a bare line edit's keystroke, the rounds alternating.
// Input goes through the X server by xdotool; between samples the benchmark waits in the event loop.
//
// usage: fkt_bench_archive_latency RUNS [open|search] [COUNT]
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive/archive_gen.h"  // bench/archive
#include "archive/archive_index.h"
#include "archive/archive_model.h"
#include "archive/archivum.h"
#include "archive/index_place.h"
#include "desktop/x_bench.h"
#include "marking/gcr.h"
#include "model/paths.h"
#include "personal/szem_ad.h"
#include "shell/fo_menu.h"
#include "shell/startup.h"
#include "shell/window_set.h"
#include "ui/qt_platform.h"

using namespace fkt;
using namespace fkt::bench;

namespace {

// The archive folder holds count generated examinations, and the index has taken them in.
void PrepareArchive(const platform::Drive& drive, int count) {
    const std::filesystem::path folder = drive.hostPath(paths::ArchiveFolder);
    std::filesystem::create_directories(folder);
    if (!std::filesystem::exists(folder / "a000001.fkt")) ArchiveGenerator().Write(folder, count);
    const std::filesystem::path index = archive::IndexHostPath(drive);
    archive::PrepareIndexPlace(index);
    archive::ArchiveIndex built(index, ReadGcrKeys(drive));
    const std::atomic<bool> stop = false;
    built.Update(drive, stop);
}

void activate(QWidget& window) {
    xdotool({"windowactivate", "--sync", QString::number(window.winId())});
    for (int i = 0; i < 50 && !window.isActiveWindow(); ++i) idle(20);
}

// Shows the archive window and waits until it has the keyboard and its listing of the whole folder.
bool ShowArchive(WindowSet& ws, std::size_t count) {
    TArchivum& w = *ws.Archivum;
    if (!w.isVisible())
        ws.fomenu->Archivum1->trigger();
    else if (!w.isActiveWindow())
        activate(w);
    for (int i = 0; i < 600 && !(w.isActiveWindow() && w.model().total() == count); ++i) idle(100);
    idle(300);
    return w.isActiveWindow() && w.model().total() == count;
}

// The paints of the samples, by widget: how many a sample and their rectangles.
struct PaintCount {
    int samples = 0;
    std::map<QString, std::pair<int, int>> byWidget;
    void add(const std::vector<TimedApp::Paint>& paints) {
        ++samples;
        for (const TimedApp::Paint& p : paints) {
            byWidget[p.widget].first++;
            byWidget[p.widget].second += p.rectangles;
        }
    }
    void print(const char* what) const {
        int paints = 0, rectangles = 0;
        for (const auto& [name, n] : byWidget) {
            paints += n.first;
            rectangles += n.second;
        }
        std::printf("%s: %.1f paints, %.1f rectangles a sample (%d samples)\n", what,
                    double(paints) / samples, double(rectangles) / samples, samples);
        for (const auto& [name, n] : byWidget)
            std::printf("    %-70s %6.2f paints %7.1f rectangles\n", qPrintable(name),
                        double(n.first) / samples, double(n.second) / samples);
    }
};

void MeasureOpening(WindowSet& ws, int runs, std::size_t count) {
    TArchivum& w = *ws.Archivum;
    TSzemAd& form = *ws.SzemAd;
    // The floor: a bare window of the form's size, shown by Return in a bare line edit.
    QWidget bareOwner(nullptr, Qt::Window);
    auto* line = new QLineEdit(&bareOwner);
    bareOwner.setGeometry(40, 40, 200, 40);
    QWidget bare(ws.fomenu, Qt::Dialog);
    bare.setAutoFillBackground(true);
    bare.resize(form.size());
    QObject::connect(line, &QLineEdit::returnPressed, &bare, [&bare] {
        bare.show();
        bare.raise();
        bare.activateWindow();
    });

    std::vector<double> first, later, floor;
    PaintCount firstPaints, laterPaints;
    for (int i = 0; i < runs; ++i) {
        app->watched = {};
        const double ms = sample(
            [&] {
                if (!ShowArchive(ws, count)) std::fprintf(stderr, "the archive window did not come\n");
                w.StringGrid1->setCurrentIndex(w.model().index(i * 7 % 25, 0));
            },
            QEvent::KeyPress,
            [] {
                xdotool({"key", "Return"});
            },
            [&] {
                if (!form.isVisible()) std::fprintf(stderr, "the examination did not open\n");
                form.hide();
            });
        (i == 0 ? first : later).push_back(ms);
        (i == 0 ? firstPaints : laterPaints).add(app->paints);

        app->watched = {&bare};
        floor.push_back(sample(
            [&] {
                bare.hide();
                bareOwner.show();
                activate(bareOwner);
            },
            QEvent::KeyPress,
            [] {
                xdotool({"key", "Return"});
            },
            [&] { bare.hide(); }));
        bareOwner.hide();
    }
    report("first opening from the archive", first);
    report("later openings from the archive", later);
    report("(floor: a bare window of the form's size)", floor);
    firstPaints.print("paints of the first opening");
    laterPaints.print("paints of a later opening");
}

void MeasureSearch(WindowSet& ws, int runs, std::size_t count) {
    TArchivum& w = *ws.Archivum;
    QWidget bareWindow(nullptr, Qt::Window);
    auto* line = new QLineEdit(&bareWindow);
    bareWindow.setGeometry(40, 40, 400, 40);
    line->resize(380, 30);
    bareWindow.show();
    const auto typed = [](QWidget& into, const std::string& word, std::vector<double>& out) {
        app->watched = {&into};
        std::vector<QString> keys;
        for (char c : word) keys.push_back(c == ' ' ? QStringLiteral("space") : QString(QChar(c)));
        keys.insert(keys.end(), word.size(), QStringLiteral("BackSpace"));
        // The press alone is timed: a line edit draws its caret again at the release, which xdotool sends
        // some milliseconds after the press.
        for (const QString& key : keys) {
            out.push_back(sample([] {}, QEvent::KeyPress, [&key] { xdotool({"keydown", key}); }));
            xdotool({"keyup", key});
        }
    };
    std::vector<double> table, anchor;
    for (int round = 0; round < runs; ++round)
        for (const char* word : {"kovacs", "szucs eva", "a0001", "dr feher", "toth agnes", "gyori lorinc"}) {
            activate(bareWindow);
            typed(*line, word, anchor);
            if (!ShowArchive(ws, count)) std::fprintf(stderr, "the archive window did not come\n");
            w.Edit1->setFocus();
            typed(*w.StringGrid1, word, table);
        }
    report("search keystroke -> table repainted", table);
    report("(anchor: a bare line edit's keystroke)", anchor);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    TimedApp a(argc, argv);
    app = &a;
    a.clock.start();
    SetUpApplication();
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    const std::string only = argc > 2 ? argv[2] : "";
    const int count = argc > 3 ? std::atoi(argv[3]) : 100000;
    const platform::Drive drive(platform::Drive::defaultRoot());
    PrepareArchive(drive, count);
    ui::QtPlatform platform(drive);
    auto ws = StartAndUnlock(platform, drive);
    if (!ws) return 1;
    ws->fomenu->Jells1->trigger();  // the marking windows, where an examiner opens the next examination
    idle(500);
    if (!ShowArchive(*ws, std::size_t(count))) {
        std::fprintf(stderr, "the archive window did not list %d examinations\n", count);
        return 1;
    }
    idle(std::min(count / 20, 5000) + 500);  // the window's own update of the index
    if (only.empty() || only == "open") MeasureOpening(*ws, runs, std::size_t(count));
    if (only.empty() || only == "search") MeasureSearch(*ws, std::max(1, runs / 10), std::size_t(count));
    ws.reset();
    return 0;
}
