#pragma once

#include <string>

// Puts the text on the system clipboard as plain text. False when there is
// no clipboard to put it on (no application running, or the platform has
// none); the clipboard is then left as it was.
bool CopyTextToClipboard(const std::string& text);
