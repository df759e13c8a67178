#pragma once

#include "anim/sound/Win32DirectXSoundCollection.h"
#include "foundation/FPAnimation.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

class DirectSound;
class DirectSoundBuffer;

// The player that sounds: twelve sound groups of samples read from the
// content's "Sounds/InGame" folder on the first play, at most eight sounds
// of the limited groups at once and three of one group (the bridge's group
// is neither limited nor counted), each play at a slightly different pitch
// and at the player's volume. Its lock is taken under the animation
// manager's lock, never the other way round; any thread may call it.
class Win32DirectXAnimation : public FPAnimation
{
public:
    static constexpr int32_t kGroupCount = 12;
    static constexpr int32_t kMaxPlaying = 8;
    static constexpr int32_t kMaxPerGroup = 3;
    static constexpr int32_t kBridgeGroup = 10;
    // The profile's place of the volume setting.
    static constexpr const char* kProfileSection = "View Options";
    static constexpr const char* kProfileKey = "Sound Volume";
    // The sound folders under the content root.
    static constexpr const char* kInGameFolder = "Sounds/InGame";
    static constexpr const char* kInterfaceFolder = "Sounds/UI";

    // The program's device and content root; the volume from the profile,
    // which the destructor writes back.
    Win32DirectXAnimation();
    // A player of the device and sound folder (the one holding the group
    // folders), starting at full volume, with no profile; its sample and
    // pitch draws come from the seed.
    Win32DirectXAnimation(DirectSound& device, std::filesystem::path soundFolder, uint32_t seed);
    ~Win32DirectXAnimation() override;

    void Play(int32_t group, int32_t size) override;
    void Pause() override;
    void Resume() override;
    void Stop() override;
    int32_t GetVolumeAttenuation() const override;
    void ApplyVolume() override;
    // Stops and forgets every sound.
    virtual void StopAll();
    // Starts a buffer made elsewhere (the interface's own sounds) at the
    // player's volume, without limits and not counted; null does nothing.
    void Start(std::unique_ptr<DirectSoundBuffer> buffer);

    // Reads the group folders, once (the first play does it otherwise).
    void LoadGroups();
    // Reads every sample of every group into memory.
    void PreloadSamples();

    // The folder of a group under "Sounds/InGame"; null for group 0 and
    // numbers outside 0..11.
    static const char* GetGroupFolder(int32_t group);
    // The level of a volume setting (0..5) in hundredths of a decibel.
    static int32_t AttenuationOfVolume(int32_t volume);

    // What is playing, for the game's checks of the limits.
    struct PlayingSound
    {
        int32_t group = -1;
        bool counted = false;
        int32_t frequency = 0;
        int32_t volume = 0;
        const void* voice = nullptr;
    };
    std::vector<PlayingSound> GetPlaying() const;
    int32_t GetTotalCount() const;
    int32_t GetGroupCount(int32_t group) const;
    bool IsLoaded() const;
    // The samples of one size of a group: 0 its own folder, 1 to 3 "Light",
    // "Medium" and "Heavy".
    std::size_t GetSampleCount(int32_t group, int32_t collection) const;

private:
    // Index 0 the group's own samples, 1 + size the sized ones.
    using Group = std::array<Win32DirectXSoundCollection, 4>;

    void LoadGroupsLocked();
    void CleanUpLocked();
    void StartLocked(std::unique_ptr<DirectSoundBuffer> buffer);
    std::unique_ptr<DirectSoundBuffer> PickLocked(int32_t group, int32_t size);
    void AddFolder(Win32DirectXSoundCollection& collection, const std::filesystem::path& folder);

    DirectSound& m_device;
    std::filesystem::path m_folder;
    bool m_useProfile;
    bool m_loaded = false;
    std::array<Group, kGroupCount> m_groups;
    std::vector<std::unique_ptr<DirectSoundBuffer>> m_playing;
    int32_t m_total = 0;
    std::array<int32_t, kGroupCount> m_groupCounts{};
    mutable std::recursive_mutex m_lock;
    // The interface's own draws, never the simulation's generator.
    std::minstd_rand m_random;
};
