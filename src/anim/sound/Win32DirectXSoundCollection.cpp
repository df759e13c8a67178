/*
 * Owns a set of samples and turns a caller's draw into a fresh buffer of one of them, so equal
 * draws over an unchanged set choose the same sample.
 */
#include "anim/sound/Win32DirectXSoundCollection.h"

#include "anim/sound/DirectSoundBuffer.h"
#include "anim/sound/Win32DirectXSound.h"

Win32DirectXSoundCollection::Win32DirectXSoundCollection() = default;
Win32DirectXSoundCollection::~Win32DirectXSoundCollection() = default;
Win32DirectXSoundCollection::Win32DirectXSoundCollection(Win32DirectXSoundCollection&&) noexcept = default;
Win32DirectXSoundCollection& Win32DirectXSoundCollection::operator=(Win32DirectXSoundCollection&&) noexcept = default;

void Win32DirectXSoundCollection::Add(std::unique_ptr<Win32DirectXSound> sound)
{
    m_sounds.push_back(std::move(sound));
}

std::unique_ptr<DirectSoundBuffer> Win32DirectXSoundCollection::Pick(uint32_t draw) const
{
    if (m_sounds.empty())
        return nullptr;
    // With 3 samples a draw of 100 becomes 6 after the shift, and so sample 0.
    return m_sounds[(draw >> 4) % m_sounds.size()]->CreateBuffer();
}
