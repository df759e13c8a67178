#pragma once

#include "net/GNPlayerSettings.h"
#include "net/NetUser.h"

#include <cstdint>

// A user of a two-player game as the game client and server know it: its ID,
// its state and its player settings (the name among them).
class GNUser : public NetUser
{
public:
    static constexpr std::int32_t kLoggingIn = 0;
    static constexpr std::int32_t kLoggedIn = 1;
    static constexpr std::int32_t kGone = 2;

    GNUser() = default;
    GNUser(std::int32_t id, std::string name);

    std::int32_t GetId() const noexcept { return m_id; }
    void SetId(std::int32_t id) noexcept { m_id = id; }
    std::int32_t GetState() const noexcept { return m_state; }
    void SetState(std::int32_t state) noexcept { m_state = state; }
    const std::string& GetName() const noexcept { return m_settings.name; }
    void SetName(std::string name) { m_settings.name = std::move(name); }
    GNPlayerSettings& GetSettings() noexcept { return m_settings; }
    const GNPlayerSettings& GetSettings() const noexcept { return m_settings; }

private:
    std::int32_t m_id = -1;
    std::int32_t m_state = kLoggingIn;
    GNPlayerSettings m_settings;
};
