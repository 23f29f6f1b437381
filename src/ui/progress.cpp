/*
 * Runs a job on a worker thread while the caller waits in a local event loop that keeps the modal
 * dialog painted. The threads meet in two atomic counters, an end flag and an exception pointer,
 * and a 30 ms timer turns the counters into the bar's position.
 */
#include "ui/progress.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <exception>
#include <thread>

#include "ui/text.h"

namespace fkt::ui {

void RunWithProgress(QWidget* owner, const std::string& text,
                     const std::function<void(const ProgressSink&)>& work) {
    constexpr int kSteps = 1000;
    QProgressDialog dialog(toQt(text), QString(), 0, kSteps, owner);
    dialog.setObjectName("Folyamat");
    dialog.setWindowTitle("FKT");
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setCancelButton(nullptr);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);
    dialog.setValue(0);
    dialog.show();

    std::atomic<std::uint64_t> done{0}, total{0};
    std::atomic<bool> ended{false};
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work([&](std::uint64_t d, std::uint64_t t) {
                done = d;
                total = t;
            });
        } catch (...) {
            failure = std::current_exception();
        }
        // Set last, and after a throw too, so the loop ends either way.
        ended = true;
    });
    QEventLoop loop;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        const std::uint64_t t = total, d = done;
        // Nothing moves until a total is known; then 300 of 1200 bytes gives step 250.
        if (t != 0) dialog.setValue(static_cast<int>(std::min<std::uint64_t>(d, t) * kSteps / t));
        if (ended) loop.quit();
    });
    timer.start(30);
    loop.exec();
    worker.join();
    dialog.hide();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace fkt::ui
