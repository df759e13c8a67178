#pragma once

#include "tools/ToolPalette.h"

#include <QDialog>

#include <cstdint>
#include <vector>

class QToolButton;

// The floating palette of map tools: buttons for the objective tasks
// (Defend, Secure, Secure Crossing, Deny Crossing, Exit), the supply entry
// point, the air strike (in a game, first) and Cancel, which goes back to
// the selection tool. The button of the current tool shows pressed. Each
// button shows its picture: a task's icon or the entry point's on the
// button frame, and the air strike's and Cancel's own pictures.
//
// A game's palette counts fourteen task buttons where it makes five: the
// buttons are pressed by their place among those made, and a place beyond
// them releases every button rather than reaching past the list.
class Win32ToolPalette final : public QDialog, public ToolPalette
{
public:
    static constexpr int kButtonWidth = 32;
    static constexpr int kButtonHeight = 24;

    Win32ToolPalette(bool inGame, QWidget* parent);

    // The number of buttons the palette counts (6 outside a game, 15 in one)
    // and the counted buttons it has made, in order.
    std::int32_t GetCountedButtons() const noexcept { return IsInGame() ? 15 : 6; }
    const std::vector<QToolButton*>& GetButtons() const noexcept { return m_buttons; }
    QToolButton* GetCancelButton() const { return m_cancel; }
    void SetPressed(std::int32_t index);
    // The place of the pressed button, -1 when none is.
    std::int32_t GetPressed() const;
    void SelectToolType(std::int32_t tool);
    // Whether the buttons show their pictures (drawn at build time into the
    // content root); without them they show their captions.
    bool HasPictures() const noexcept { return m_pictures; }

protected:
    void SetToolState(std::int32_t tool, bool enabled) override;
    void ShowCurrentTool(std::int32_t tool, std::int32_t taskType) override;

private:
    QToolButton* MakeButton(const char* caption, const char* tip, int id);
    void DrawPictures();

    std::vector<QToolButton*> m_buttons;
    std::vector<std::int32_t> m_taskTypes; // per counted button, -1 when not a task button
    QToolButton* m_airStrike = nullptr;
    QToolButton* m_sep = nullptr;
    QToolButton* m_cancel = nullptr;
    bool m_pictures = false;
};
