#pragma once

#include <filesystem>

// Draws the symbol sheets of the modern unit symbols into the content root's
// "Graphics/Core": the one sheet painted through its alpha, the
// organisational and pictorial sheets of each side and size, and the two
// sheets of size markers, tiles and task icons the modern icons read (the
// force and task icon sheets again, already written by
// WriteTarvexIconSheets). The unit types come from force-icons.json, the
// look of the sheets from unit-symbols.json. Returns false, having written a
// message naming the file and entry to standard error, when a source is
// missing or wrong or a sheet cannot be written.
bool WriteTarvexSymbolSheets(const std::filesystem::path& sourceFolder, const std::filesystem::path& contentRoot);
