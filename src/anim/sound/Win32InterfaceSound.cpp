/*
 * Finds the program's sound player, takes a buffer of the wanted file from a cache shared by the
 * callers, and hands it to the player to start. A player of another kind ends the call before any
 * file is touched.
 */
#include "anim/sound/Win32InterfaceSound.h"

#include "anim/sound/DirectSoundBuffer.h"
#include "anim/sound/Win32DirectXAnimation.h"
#include "anim/sound/Win32DirectXSound.h"
#include "foundation/FPContentFolders.h"

#include <map>
#include <memory>
#include <mutex>

bool Win32InterfaceSound::Play(const std::string& file)
{
    auto* player = dynamic_cast<Win32DirectXAnimation*>(&GetFPAnimation());
    if (player == nullptr)
        return false;
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<Win32DirectXSound>> sounds;
    std::unique_ptr<DirectSoundBuffer> buffer;
    {
        // The guard covers the map and the loading, and ends before Start, so this lock is not
        // held while the player takes its own.
        const std::lock_guard guard(lock);
        std::unique_ptr<Win32DirectXSound>& sound = sounds[file];
        if (!sound)
            sound = std::make_unique<Win32DirectXSound>(FPContentFolders::GetContentRoot() /
                                                        Win32DirectXAnimation::kInterfaceFolder / file);
        buffer = sound->CreateBuffer();
    }
    if (!buffer)
        return false;
    player->Start(std::move(buffer));
    return true;
}

bool Win32InterfaceSound::PlayMessageArrival(int kind)
{
    switch (kind) {
    case 0:
        return Play(kChatMessage);
    case 1:
        return Play(kMessage);
    case 2:
        return Play(kStrikeReport);
    default:
        return false;
    }
}
