#pragma once
// The general error handler: an exception that leaves an event handler ends that command, its text is shown
// in a message box, and the program returns to the waiting user interface. What was done before stays done.

#include <exception>
#include <utility>

#include "ui/platform.h"

namespace fkt::ui {

template <class F>
void runGuarded(Platform& platform, F&& handler) {
    try {
        std::forward<F>(handler)();
    } catch (const std::exception& e) {
        platform.message(e.what());
    }
}

// A slot for QObject::connect that runs handler under the general error handler.
template <class F>
auto guarded(Platform& platform, F handler) {
    return [&platform, handler = std::move(handler)]() { runGuarded(platform, handler); };
}

}  // namespace fkt::ui
