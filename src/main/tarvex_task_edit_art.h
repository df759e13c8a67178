#pragma once

#include <filesystem>

// Draws the task edit pane's pictures into the content root: the sheet of
// formation pictures (Form.bmp) and the facing dial in its three styles with
// its needle and the needle's alpha (Ang.bmp, AngBW.bmp, AngZoom.bmp,
// AngNdl.bmp, AngNdlA.bmp). False, with a message on standard error, when a
// picture cannot be written.
bool WriteTarvexTaskEditArt(const std::filesystem::path& contentRoot);
