#pragma once

#include <filesystem>

// Synthesises the sound effects from sounds.json into Sounds/ of the content
// root, and draws the explosion frames and gunfire strips from
// explosions.json into Graphics/Expl and Graphics/Forces/GunFire. The same
// description always gives the same bytes. Returns false, having written a
// message naming the source and entry to standard error, when a description
// is missing or wrong or a file cannot be written.
bool WriteTarvexEffectArt(const std::filesystem::path& sourceFolder, const std::filesystem::path& contentRoot);
