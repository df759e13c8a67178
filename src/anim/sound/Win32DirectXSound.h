#pragma once

#include <filesystem>
#include <memory>

class DirectSound;
class DirectSoundBuffer;

// One sample file: read into a master buffer on first use, which every play
// then duplicates. A file that cannot be read or played is remembered as
// such and gives nothing each time it is asked for.
class Win32DirectXSound
{
public:
    // The device defaults to the program's.
    Win32DirectXSound();
    explicit Win32DirectXSound(std::filesystem::path path, DirectSound* device = nullptr);
    ~Win32DirectXSound();

    Win32DirectXSound(const Win32DirectXSound&) = delete;
    Win32DirectXSound& operator=(const Win32DirectXSound&) = delete;

    void SetPath(std::filesystem::path path);
    const std::filesystem::path& GetPath() const { return m_path; }
    // Reads the file when the device is ready and it has not been read yet;
    // whether a master buffer exists afterwards.
    bool Load();
    // A new buffer of the sample, stopped at its start; null when there is
    // no device or the file cannot be played.
    std::unique_ptr<DirectSoundBuffer> CreateBuffer();

private:
    std::filesystem::path m_path;
    DirectSound* m_device;
    std::unique_ptr<DirectSoundBuffer> m_master;
    bool m_failed = false;
};
