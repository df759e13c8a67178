#pragma once

#include "net/GNPlayerAction.h"
#include "net/GNPlayerPreferences.h"

// Carries the player preferences, which write no bytes; never sent by this game but read and recorded.
class GNChangePreferencesAction : public GNPlayerAction
{
public:
    static constexpr const char* kClassName = "GNChangePreferencesAction";
    static constexpr std::int32_t kClassID = GNMessageId::kGNChangePreferencesAction;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNPlayerAction;

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;
    void Apply() override;

    GNPlayerPreferences& GetPreferences() noexcept { return m_preferences; }

private:
    GNPlayerPreferences m_preferences;
};
