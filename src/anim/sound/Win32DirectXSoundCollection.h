#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class DirectSoundBuffer;
class Win32DirectXSound;

// The samples of one size of a sound group; a play picks one of them.
class Win32DirectXSoundCollection
{
public:
    Win32DirectXSoundCollection();
    ~Win32DirectXSoundCollection();
    Win32DirectXSoundCollection(Win32DirectXSoundCollection&&) noexcept;
    Win32DirectXSoundCollection& operator=(Win32DirectXSoundCollection&&) noexcept;

    void Add(std::unique_ptr<Win32DirectXSound> sound);
    bool IsEmpty() const { return m_sounds.empty(); }
    std::size_t GetCount() const { return m_sounds.size(); }
    Win32DirectXSound& Get(std::size_t index) const { return *m_sounds[index]; }
    // A buffer of sample number (draw >> 4) mod the count; null when the
    // collection is empty or that sample cannot be played.
    std::unique_ptr<DirectSoundBuffer> Pick(uint32_t draw) const;

private:
    std::vector<std::unique_ptr<Win32DirectXSound>> m_sounds;
};
