#pragma once

#include "foundation/FPObserver.h"

#include <cstdint>

// Which map tools may be used now and which one shows as current: the state
// behind the palette of tools. It follows the selection and the tool
// changes; its window enables buttons and shows the current one pressed.
// Interface thread only.
class ToolPalette : public FPObserver
{
public:
    static constexpr std::int32_t kSelectionChangedCode = 1001;
    static constexpr std::int32_t kStaffSupportChangedCode = 7701;
    static constexpr std::int32_t kHaltedCode = 9011;
    static constexpr std::int32_t kOrdersChangedCode = 345101;
    static constexpr std::int32_t kBlankTaskType = 26;

    // inGame: the palette serves a game (the air-strike tool counts).
    explicit ToolPalette(bool inGame);
    ~ToolPalette() override;

    std::int32_t GetCurrentTool() const noexcept { return m_currentTool; }
    bool IsInGame() const noexcept { return m_inGame; }
    // Enables or disables a tool's button; disabling the current tool falls
    // back to the selection tool.
    void EnableTool(std::int32_t tool, bool enabled);
    // Whether orders may be given to the selection now.
    bool CanUseTaskTools() const;

    void Update(std::int32_t code, void* data) override;

protected:
    virtual void SetToolState(std::int32_t tool, bool enabled) = 0;
    virtual void ShowCurrentTool(std::int32_t tool, std::int32_t taskType) = 0;
    void SetCurrentTool(std::int32_t tool) noexcept { m_currentTool = tool; }

private:
    bool m_inGame;
    std::int32_t m_currentTool = 1;
};
