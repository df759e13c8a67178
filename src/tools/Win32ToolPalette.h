#pragma once

#include "tools/ToolPalette.h"

#include <QDialog>

#include <cstdint>
#include <vector>

class QAbstractButton;
class QToolButton;
class Win32ToolButton;

// The floating palette of task tools: buttons for the objective tasks
// (Defend, Secure, Secure Crossing, Deny Crossing, Exit), the supply entry
// point, the air strike (in a game, first) and Cancel, which goes back to
// the selection tool. The button of the current tool shows pressed, and is
// disabled until another tool is current. The task and entry point buttons
// are drawn on the two-state frame picture with their icons centred; the
// air strike and Cancel show their own pictures.
//
// The buttons flow left to right in rows of the client width. Dragging an
// edge snaps the palette to whole buttons: a side edge to the columns the
// width holds (and the rows they need), the top or bottom edge to the rows;
// a corner leaves the size as it was.
//
// A game's palette counts fourteen task buttons where it makes five: the
// buttons are pressed by their place among those made, and a place beyond
// them releases every button rather than reaching past the list.
class Win32ToolPalette final : public QDialog, public ToolPalette
{
public:
    static constexpr int kButtonWidth = 32;
    static constexpr int kButtonHeight = 24;
    // Which part of the frame a resize drags.
    enum class Edge { kLeft, kRight, kTop, kBottom, kCorner };

    Win32ToolPalette(bool inGame, QWidget* parent);

    // The number of buttons the palette counts (6 outside a game, 15 in one)
    // and the counted buttons it has made, in order.
    std::int32_t GetCountedButtons() const noexcept { return IsInGame() ? 15 : 6; }
    const std::vector<QAbstractButton*>& GetButtons() const noexcept { return m_buttons; }
    QToolButton* GetCancelButton() const { return m_cancel; }
    QToolButton* GetAirStrikeButton() const { return m_airStrike; }
    void SetPressed(std::int32_t index);
    // The place of the pressed button, -1 when none is.
    std::int32_t GetPressed() const;
    void SelectToolType(std::int32_t tool);
    // Whether the buttons show their pictures (drawn at build time into the
    // content root); without them they show their captions.
    bool HasPictures() const noexcept { return m_pictures; }

    // The client size a drag of the edge to the wanted client size snaps to,
    // for a palette of the counted buttons.
    static QSize SnapClientSize(Edge edge, QSize wanted, QSize current, std::int32_t buttons);
    // The drag of an edge to a client size: the palette takes the snapped size.
    void DragEdgeTo(Edge edge, QSize wanted);
    // The buttons flowed over the client width.
    void LayOutButtons();

protected:
    void SetToolState(std::int32_t tool, bool enabled) override;
    void ShowCurrentTool(std::int32_t tool, std::int32_t taskType) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QToolButton* MakePictureButton(const char* caption, const char* tip, int id);
    void DrawPictures();

    std::vector<QAbstractButton*> m_buttons;
    std::vector<Win32ToolButton*> m_flowing;
    std::vector<std::int32_t> m_taskTypes; // per counted button, -1 when not a task button
    QToolButton* m_airStrike = nullptr;
    QAbstractButton* m_sep = nullptr;
    QToolButton* m_cancel = nullptr;
    bool m_pictures = false;
    bool m_snapping = false;
};
