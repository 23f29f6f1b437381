#pragma once
// Marks typed on the keyboard: the two letters of a code, in either case ("e" then "v" for EV), stand for a
// press of that code's button.

namespace fkt {

class MarkKeys {
public:
    // What a typed letter did.
    enum : int {
        Waiting = 0,  // it begins a code: the next letter may complete it
        NoCode = -1,  // it neither completes a code nor begins one; anything begun is forgotten
    };

    // Takes one typed character: the MarkCodeNumber (1..11) of the code it completes, or Waiting, or NoCode
    // (also for any character that is not a letter).
    int type(char c);
    // Forgets a letter that began a code (another key, or a mark given otherwise, came between).
    void reset() { first_ = 0; }
    // The letter that began a code and waits for its second, upper-cased; 0 when none.
    char pending() const { return first_; }

private:
    char first_ = 0;
};

}  // namespace fkt
