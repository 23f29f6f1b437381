#pragma once
// The keyboard of recording and marking, beside the mouse:
// - Ctrl+Page Down / Ctrl+Page Up in the answer, picture and marking windows: the next / previous picture,
//   as the picture buttons choose one (a pending answer is saved first);
// - in the marking window, a code's two letters (either case) press that code's button, "(" the
//   parenthesis button and Delete the delete button, each with exactly the rules, beeps and messages of a
//   press with the mouse.

#include <string>

namespace fkt {

namespace ui {
class Form;
}
class TJeloles;
class WindowSet;

// Where the keyboard goes when a picture key changed the picture.
enum class PictureKeyboard {
    ToAnswer,  // into the answer, as after every picture change
    Stays,     // stays in the window (the marking window, where the next marks are typed)
};

// Ctrl+Page Down and Ctrl+Page Up on the window.
void AddPictureKeys(ui::Form& window, WindowSet& ws, PictureKeyboard keyboard);

// The mark keys on the marking window and on the controls it holds now.
void AddMarkKeys(TJeloles& window);

// What the tooltips and the marking help say about the keys (code page 1250): "billentyű: e, v" for a
// code's button; the keys of marking, naming those of the code (1..11) or, for 0, none in particular.
std::string MarkKeyHint(int markCodeNumber);
std::string MarkingKeysHelp(int markCodeNumber);

}  // namespace fkt
