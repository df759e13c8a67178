#pragma once

#include <filesystem>

// Draws the about box's picture (1000 x 782, its left part plain enough for
// the darkened credits panel) and the small badges its credits show, into
// the content root's interface pictures. False, with a message on standard
// error, when a picture cannot be written.
bool WriteTarvexAboutArt(const std::filesystem::path& contentRoot);
