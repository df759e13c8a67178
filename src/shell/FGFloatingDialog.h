#pragma once

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

class FGGameWindow;

// A floating dialog of the game window: a small tool window over the map
// that the player shows, hides and closes from the game window's commands.
// Its type (1 to 15) names its status in the profile (the game window's
// dialog lists keep it), and its position key names where it stood when it
// was last hidden; a remembered place that no screen shows any more is not
// used, the dialog comes up beside the window instead. The window's close
// box is the dialog's OK: the game window closes it in its lists.
class FGFloatingDialog : public QDialog
{
public:
    // The smallest part of the title strip a screen must show for a
    // remembered place to be used.
    static constexpr int kVisibleWidth = 48;
    static constexpr int kVisibleHeight = 16;

    FGFloatingDialog(std::int32_t type, const char* positionKey, FGGameWindow* window);
    ~FGFloatingDialog() override;

    std::int32_t GetDialogType() const noexcept { return m_type; }
    const char* GetPositionKey() const noexcept { return m_positionKey; }
    FGGameWindow* GetGameWindow() const noexcept { return m_window; }

    // Shows the dialog at its place: the one it had, else the profile's,
    // else beside the game window. The flag marks the data dialogs that
    // follow the map selection; the base shows alike either way.
    virtual void ShowDialog(bool followSelection);
    // Hides it, remembering its place in the dialog and the profile.
    virtual void Hide(bool destroyControls);
    // The OK button and the close box: the game window closes the dialog in
    // its lists, then it hides. The cell, when given, is set to true.
    virtual void OnOK(bool* handled);
    // The map selection changed while the dialog is up: a data dialog shows
    // the newly selected unit, order or crossing when it shows another. The
    // base shows nothing of the selection.
    virtual void FollowSelection() {}
    // Where keys the dialog does not take go (the map view).
    void SetDelegate(QWidget* delegate) { m_delegate = delegate; }
    QWidget* GetDelegate() const { return m_delegate.data(); }

    bool IsShowing() const noexcept { return m_showing; }
    // The place the dialog stands at (screen coordinates) and moves to.
    QPoint GetPlacement() const noexcept { return m_placement; }
    // Whether it has a place yet (shown once, or placed).
    bool IsPlaced() const noexcept { return m_placed; }
    void SetPlacement(QPoint point);
    // Writes the place to the profile (done on every hide and when the game
    // window ends with the dialog shown).
    void StorePlacement();

    // Where a dialog of the size goes when its remembered place is stored:
    // the stored place when some screen shows at least the visible part of
    // its title strip, else the fallback.
    static QPoint PlaceOnScreens(QPoint stored, QSize size, const std::vector<QRect>& screens, QPoint fallback);

protected:
    // Where the dialog first comes up (screen coordinates): beside the game
    // window's top-left corner, a step lower for each type.
    virtual QPoint DefaultPlacement() const;
    // A copy that must not write the kind's place (the extra data dialogs)
    // drops its key.
    void SetPositionKey(const char* key) noexcept { m_positionKey = key; }
    // Lays the dialog out as a tab it hosts over a Close button that closes
    // it as OK does (the information tabs' dialogs).
    void LayOutTabWithClose(QWidget* tab);
    void closeEvent(QCloseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::int32_t m_type;
    const char* m_positionKey;
    FGGameWindow* m_window;
    QPointer<QWidget> m_delegate;
    QPoint m_placement;
    bool m_placed = false;
    bool m_showing = false;
};
