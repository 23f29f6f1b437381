#pragma once
// Moving the eight arranged windows to the places of a layout file, and storing their present places.

#include <string_view>

namespace fkt {

class WindowSet;

// Reads the layout file of the mode and moves and sizes the windows it names. Throws FileError when the file
// cannot be read. A maximized main window keeps its place.
void ApplyLayout(WindowSet& ws, std::string_view mode);

// Writes the places of the eight windows, hidden ones included, as the layout file of the mode.
void SaveLayout(WindowSet& ws, std::string_view mode);

}  // namespace fkt
