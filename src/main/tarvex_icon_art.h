#pragma once

#include <filesystem>

// Draws the icon sheets of the map view (the force icon sheet and the task
// icon sheet) from their readable sources in the art source folder and
// writes them into the content root, each beside its place and then renamed
// over it. Returns false, having written a message naming the source and
// entry to standard error, when a source is missing or wrong (an entry that
// would not fit its box is an error, never cut off) or a sheet cannot be
// written.
bool WriteTarvexIconSheets(const std::filesystem::path& sourceFolder, const std::filesystem::path& contentRoot);
