#pragma once

#include <string>

// The interface's own sounds (a message arriving, the end-of-game stamp):
// files of "Sounds/UI" under the content root, each read once and kept,
// started on the program's sound player at its volume, outside its limits.
// Silent when the player is the silent one or there is no audio device.
class Win32InterfaceSound
{
public:
    static constexpr const char* kStamp = "Stamp.wav";
    static constexpr const char* kChatMessage = "ChatMsg.wav";
    static constexpr const char* kMessage = "Message.wav";
    static constexpr const char* kStrikeReport = "StrikeRp.wav";
    // The volume control's short note, heard at the level just chosen.
    static constexpr const char* kVolumeChange = "Volume.wav";

    // Plays the file of "Sounds/UI"; whether a sound was started.
    static bool Play(const std::string& file);
    // The arrival of a message over the map by its kind: 0 chat, 1 a
    // report, 2 a strike's report; other kinds have no sound.
    static bool PlayMessageArrival(int kind);
};
