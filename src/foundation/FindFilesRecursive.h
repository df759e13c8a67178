#pragma once

#include <string>
#include <vector>

// Appends to the list the full path of every regular file in the folder whose
// name matches the pattern ("*" and "?" wildcards, any letter case), then does
// the same in each folder below it, depth first. Names are visited in name
// order so that every machine lists the same files in the same order; links
// are not followed, and the search stops kMaxSearchDepth folders down. A
// relative folder is taken from the current folder. True when the list is
// empty afterwards.
bool FindFilesRecursive(const std::string& pattern, const std::string& folder, std::vector<std::string>& list);
