#pragma once
// What a screen reader hears of the focus: only where the user is.

namespace fkt::ui {

// From now on, the accessibility bus hears no focus event from a window that is not shown (the calendar
// sets its day at start-up), nor from a table whose current cell the program moves while the keyboard is
// elsewhere (the marks while an answer is typed); the focus of a table that gives only its shown rows is
// its current cell. Calling it again changes nothing.
void FocusOnlyWhereTheUserIs();

}  // namespace fkt::ui
