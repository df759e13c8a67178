#pragma once

#include <filesystem>

// Draws the pictures of the game window's controls (speed buttons, victory
// gauge and lamps, zoom buttons, the small bitmaps of the bars and the
// message log, the tool palette's frame, icons, air strike and Cancel, the weather
// picture's layers) into the content root. False,
// with a message on standard error, when a picture cannot be written.
bool WriteTarvexControlArt(const std::filesystem::path& contentRoot);
