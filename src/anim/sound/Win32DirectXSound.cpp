/*
 * Keeps one sample in memory as a master buffer, read at the first need, and serves plays from
 * duplicates of it. A failed read or create sticks until SetPath names a file again, while a
 * device that is not ready leaves the next call free to try once more.
 */
#include "anim/sound/Win32DirectXSound.h"

#include "anim/sound/DirectSound.h"
#include "anim/sound/DirectSoundBuffer.h"
#include "foundation/WaveSound.h"

Win32DirectXSound::Win32DirectXSound() : m_device(&GetDirectSound()) {}

Win32DirectXSound::Win32DirectXSound(std::filesystem::path path, DirectSound* device)
    : m_path(std::move(path)), m_device(device != nullptr ? device : &GetDirectSound())
{
}

Win32DirectXSound::~Win32DirectXSound() = default;

void Win32DirectXSound::SetPath(std::filesystem::path path)
{
    m_path = std::move(path);
    m_master.reset();
    m_failed = false;
}

bool Win32DirectXSound::Load()
{
    if (m_master)
        return true;
    if (m_failed || !m_device->IsReady())
        return false;
    WaveSound wave;
    auto master = std::make_unique<DirectSoundBuffer>();
    // The buffer moves into m_master after both steps succeed, so a set m_master means a playable
    // one.
    if (!wave.Read(m_path.string()) || !master->Create(*m_device, wave)) {
        m_failed = true;
        return false;
    }
    master->SetVolume(-1000);
    m_master = std::move(master);
    return true;
}

std::unique_ptr<DirectSoundBuffer> Win32DirectXSound::CreateBuffer()
{
    if (!Load())
        return nullptr;
    auto buffer = std::make_unique<DirectSoundBuffer>();
    if (!buffer->Duplicate(*m_master))
        return nullptr;
    return buffer;
}
