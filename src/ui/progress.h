#pragma once
// Long work off the user-interface thread, with a modal progress bar in front of the program meanwhile.

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace fkt::ui {

// How far the work got: the bytes done and the bytes in all. Callable from the work's thread.
using ProgressSink = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Runs work on a thread of its own while a modal progress dialog (text, code page 1250) blocks the program's
// windows, so that nothing the user does can change the drive under it; returns once the work has ended, and
// throws again what the work threw.
void RunWithProgress(QWidget* owner, const std::string& text,
                     const std::function<void(const ProgressSink&)>& work);

}  // namespace fkt::ui
