/*
 * Plays grouped sound effects: wave files become collections by group and size, and Play picks one
 * at random, shifts its pitch and starts it. The folders are scanned once, at the first Play or an
 * explicit load. Started buffers stay in m_playing, with counters that cap how many sound at once,
 * until CleanUpLocked drops the ended ones. Methods ending in Locked expect m_lock to be held
 * already. The mixer's own lock is taken inside m_lock, never the other way round.
 */
#include "anim/sound/Win32DirectXAnimation.h"

#include "anim/sound/DirectSound.h"
#include "anim/sound/DirectSoundBuffer.h"
#include "anim/sound/Win32DirectXSound.h"
#include "foundation/FPContentFolders.h"
#include "platform/FPSettingsStore.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace
{
// Indexed by group number, so the order fixes which folder a group plays from. A null entry is
// skipped when loading, and Play refuses group 0.
constexpr std::array<const char*, Win32DirectXAnimation::kGroupCount> kWin32DirectXGroupFolders{
    nullptr,           "Weapons/SmlArms", "Weapons/RPG",    "Weapons/AntiTank",
    "Weapons/Mortar",  "Weapons/SmlCan",  "Weapons/MedCan", "Weapons/LrgCan",
    "Weapons/Rocket",  "Weapons/Flame",   "Events/Bridge",  "Events/Strike",
};
constexpr std::array<const char*, 3> kWin32DirectXSizeFolders{"Light", "Medium", "Heavy"};
// Hundredths of a decibel by volume setting. Entry 0 is the mixer's silent level; the loudest is
// still 10 dB below full, a gain of 10362 out of 32768.
constexpr std::array<int32_t, 6> kWin32DirectXVolumeTable{-10000, -3000, -2500, -2000, -1500, -1000};

bool Win32DirectXIsWave(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    // Lower-cased so that .WAV matches too; the unsigned char parameter keeps negative values away
    // from tolower.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".wav";
}
} // namespace

Win32DirectXAnimation::Win32DirectXAnimation()
    : m_device(GetDirectSound()),
      m_folder(FPContentFolders::GetContentRoot() / kInGameFolder),
      m_useProfile(true),
      m_random(std::random_device{}())
{
    SetVolume(FPSettingsStore::Get().GetInt(kProfileSection, kProfileKey).value_or(kMaxVolume));
}

// Neither reads nor stores the volume setting, and the given seed makes the picks repeatable.
Win32DirectXAnimation::Win32DirectXAnimation(DirectSound& device, std::filesystem::path soundFolder, uint32_t seed)
    : m_device(device), m_folder(std::move(soundFolder)), m_useProfile(false), m_random(seed)
{
}

Win32DirectXAnimation::~Win32DirectXAnimation()
{
    StopAll();
    if (m_useProfile)
        FPSettingsStore::Get().PutInt(kProfileSection, kProfileKey, GetVolume());
}

const char* Win32DirectXAnimation::GetGroupFolder(int32_t group)
{
    if (group < 0 || group >= kGroupCount)
        return nullptr;
    return kWin32DirectXGroupFolders[static_cast<std::size_t>(group)];
}

int32_t Win32DirectXAnimation::AttenuationOfVolume(int32_t volume)
{
    return kWin32DirectXVolumeTable[static_cast<std::size_t>(std::clamp(volume, kMinVolume, kMaxVolume))];
}

int32_t Win32DirectXAnimation::GetVolumeAttenuation() const
{
    return AttenuationOfVolume(GetVolume());
}

void Win32DirectXAnimation::AddFolder(Win32DirectXSoundCollection& collection, const std::filesystem::path& folder)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file(error) && Win32DirectXIsWave(entry.path()))
            files.push_back(entry.path());
    // The folder's order is the file system's: sort, so a seed picks the same.
    std::sort(files.begin(), files.end());
    for (auto& file : files)
        collection.Add(std::make_unique<Win32DirectXSound>(std::move(file), &m_device));
}

void Win32DirectXAnimation::LoadGroupsLocked()
{
    if (m_loaded)
        return;
    // Set whatever the scan finds: missing folders are not looked for again.
    m_loaded = true;
    // Every folder by its full path from the content root: the process's
    // working folder is never changed.
    for (int32_t group = 0; group < kGroupCount; ++group) {
        const char* name = GetGroupFolder(group);
        if (name == nullptr)
            continue;
        Group& sized = m_groups[static_cast<std::size_t>(group)];
        const std::filesystem::path folder = m_folder / name;
        // Slot 0 holds the folder's own files, slots 1 to 3 Light, Medium and Heavy; PickLocked
        // relies on this order.
        AddFolder(sized[0], folder);
        for (std::size_t size = 0; size < kWin32DirectXSizeFolders.size(); ++size)
            AddFolder(sized[size + 1], folder / kWin32DirectXSizeFolders[size]);
    }
}

void Win32DirectXAnimation::LoadGroups()
{
    const std::lock_guard lock(m_lock);
    LoadGroupsLocked();
}

void Win32DirectXAnimation::PreloadSamples()
{
    // Held throughout, so a Play on another thread waits until every sample has been gone through.
    const std::lock_guard lock(m_lock);
    LoadGroupsLocked();
    for (Group& group : m_groups)
        for (Win32DirectXSoundCollection& collection : group)
            for (std::size_t i = 0; i < collection.GetCount(); ++i)
                collection.Get(i).Load();
}

void Win32DirectXAnimation::CleanUpLocked()
{
    std::erase_if(m_playing, [this](const std::unique_ptr<DirectSoundBuffer>& buffer) {
        int32_t status = 0;
        // A stopped buffer reads the same as an ended one and is dropped too, as is one whose
        // status call fails. Erasing a buffer also takes its voice out of the mixer.
        if (buffer->GetStatus(status) && (status & DirectSoundBuffer::kPlaying) != 0)
            return false;
        if (buffer->IsCounted()) {
            --m_total;
            --m_groupCounts[static_cast<std::size_t>(buffer->GetGroup())];
        }
        return true;
    });
}

std::unique_ptr<DirectSoundBuffer> Win32DirectXAnimation::PickLocked(int32_t group, int32_t size)
{
    const Group& sized = m_groups[static_cast<std::size_t>(group)];
    const Win32DirectXSoundCollection* collection = &sized[0];
    // Looks from the asked size down, never up, then falls back to slot 0. Size 2 with only Light
    // filled picks from Light; size 0 with only Heavy filled uses slot 0.
    for (int32_t s = std::clamp(size, 0, 2); s >= 0; --s) {
        if (!sized[static_cast<std::size_t>(s) + 1].IsEmpty()) {
            collection = &sized[static_cast<std::size_t>(s) + 1];
            break;
        }
    }
    std::unique_ptr<DirectSoundBuffer> buffer = collection->Pick(static_cast<uint32_t>(m_random()));
    int32_t frequency = 0;
    if (buffer && buffer->GetFrequency(frequency)) {
        // 0.8 to 1.196 times the recorded pitch.
        const int64_t step = 200 + static_cast<int64_t>(m_random() % 100);
        // A 22050 Hz sound lands between 17640 and 26371; the product is 64-bit so that high rates
        // cannot overflow it.
        buffer->SetFrequency(static_cast<int32_t>(int64_t{frequency} * step / 250));
    }
    return buffer;
}

void Win32DirectXAnimation::StartLocked(std::unique_ptr<DirectSoundBuffer> buffer)
{
    if (!buffer)
        return;
    // The level goes first: the output thread may mix the voice as soon as it plays.
    buffer->SetVolume(GetVolumeAttenuation());
    buffer->Play();
    // Kept even if Play failed: the next CleanUpLocked drops it and gives back its count.
    m_playing.push_back(std::move(buffer));
}

// The buffer must not be marked as counted: no counter is raised here, yet CleanUpLocked would
// lower one.
void Win32DirectXAnimation::Start(std::unique_ptr<DirectSoundBuffer> buffer)
{
    const std::lock_guard lock(m_lock);
    StartLocked(std::move(buffer));
}

void Win32DirectXAnimation::Play(int32_t group, int32_t size)
{
    const std::lock_guard lock(m_lock);
    LoadGroupsLocked();
    // Ended sounds give back their places before the limits are tested.
    CleanUpLocked();
    if (group <= 0 || group >= kGroupCount)
        return;
    if (group == kBridgeGroup) {
        StartLocked(PickLocked(group, size));
        return;
    }
    // Tested before picking, so a refused play uses up no random numbers.
    if (m_total >= kMaxPlaying || m_groupCounts[static_cast<std::size_t>(group)] >= kMaxPerGroup)
        return;
    std::unique_ptr<DirectSoundBuffer> buffer = PickLocked(group, size);
    if (!buffer)
        return;
    buffer->SetCounted(group);
    ++m_total;
    ++m_groupCounts[static_cast<std::size_t>(group)];
    StartLocked(std::move(buffer));
}

void Win32DirectXAnimation::Pause()
{
    const std::lock_guard lock(m_lock);
    // Ended sounds go first: once the rest are stopped, their status no longer tells them apart.
    CleanUpLocked();
    for (auto& buffer : m_playing)
        buffer->Stop();
}

void Win32DirectXAnimation::Resume()
{
    // No clean-up here, as it would drop every paused buffer; the mixer ignores Play for voices
    // that ran out.
    const std::lock_guard lock(m_lock);
    for (auto& buffer : m_playing)
        buffer->Play();
}

void Win32DirectXAnimation::Stop()
{
    StopAll();
}

void Win32DirectXAnimation::StopAll()
{
    const std::lock_guard lock(m_lock);
    for (auto& buffer : m_playing) {
        buffer->Stop();
        buffer->Release();
    }
    m_playing.clear();
    m_total = 0;
    m_groupCounts.fill(0);
}

void Win32DirectXAnimation::ApplyVolume()
{
    const std::lock_guard lock(m_lock);
    for (auto& buffer : m_playing)
        buffer->SetVolume(GetVolumeAttenuation());
}

std::vector<Win32DirectXAnimation::PlayingSound> Win32DirectXAnimation::GetPlaying() const
{
    const std::lock_guard lock(m_lock);
    std::vector<PlayingSound> sounds;
    for (const auto& buffer : m_playing) {
        PlayingSound sound;
        sound.group = buffer->GetGroup();
        sound.counted = buffer->IsCounted();
        sound.volume = buffer->GetVolume();
        // Not owned: the pointer holds only while the buffer stays in m_playing.
        sound.voice = buffer->GetVoice();
        auto& mutableBuffer = const_cast<DirectSoundBuffer&>(*buffer);
        mutableBuffer.GetFrequency(sound.frequency);
        sounds.push_back(sound);
    }
    return sounds;
}

int32_t Win32DirectXAnimation::GetTotalCount() const
{
    const std::lock_guard lock(m_lock);
    // Ended sounds still count here until the next clean-up.
    return m_total;
}

int32_t Win32DirectXAnimation::GetGroupCount(int32_t group) const
{
    const std::lock_guard lock(m_lock);
    return group >= 0 && group < kGroupCount ? m_groupCounts[static_cast<std::size_t>(group)] : 0;
}

bool Win32DirectXAnimation::IsLoaded() const
{
    const std::lock_guard lock(m_lock);
    return m_loaded;
}

std::size_t Win32DirectXAnimation::GetSampleCount(int32_t group, int32_t collection) const
{
    const std::lock_guard lock(m_lock);
    if (group < 0 || group >= kGroupCount || collection < 0 || collection > 3)
        return 0;
    return m_groups[static_cast<std::size_t>(group)][static_cast<std::size_t>(collection)].GetCount();
}
