#pragma once

// Makes the sound-effect player of the program the one that sounds
// (Win32DirectXAnimation); the program calls it first thing at start-up.
// Without an audio device that player stays silent.
void InstallAnimationFactory();
