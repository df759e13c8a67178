#pragma once

#include "foundation/FPObserver.h"
#include "shell/FGFloatingDialog.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

class FPSubject;
class QPushButton;
class QWidget;

// The common base of the floating data dialogs (a unit, an order, a
// crossing): a modeless dialog that holds one content pane showing one
// object. The pane exists only while the dialog is up: it is made when the
// dialog is shown and released when it is hidden, so a hidden dialog costs
// nothing at each game minute. While up and attached to the game document it
// refreshes its pane once per game minute (9003), and only then.
//
// The game window keeps one registered (main) dialog of each kind and may
// open extra copies; the main one writes its place to the profile when
// hidden, an extra one only keeps it.
class FGDataDialog : public FGFloatingDialog, public FPObserver
{
public:
    static constexpr std::int32_t kMinuteCode = 9003;
    // The margin around the pane and between the pane and the close button.
    static constexpr int kMargin = 4;

    // document: what sends the minute code (may be null in a bare test).
    FGDataDialog(std::int32_t type, const char* positionKey, FGGameWindow* window, FPSubject* document);
    ~FGDataDialog() override;

    bool IsContentShown() const noexcept { return m_contentShown; }
    void SetLoadingObject(bool loading) noexcept { m_loadingObject = loading; }
    bool IsLoadingObject() const noexcept { return m_loadingObject; }
    // Whether the game window's lists hold the dialog as closed or hidden.
    bool IsClosed() const;
    bool IsHidden() const;
    // Whether this is the game window's registered dialog of its kind (an
    // extra copy, or a dialog without a window, is not).
    bool IsMainDialog() const;
    bool IsAttachedToDocument() const;
    QPushButton* GetCloseButton() const { return m_closeButton; }

    // Makes the content, moves the dialog to its place and shows it; attach:
    // also follow the game minute from now on.
    void ShowDialog(bool attach) override;
    // Remembers what the pane shows (unless closing) and releases the pane.
    void Hide(bool closing) override;
    void Update(std::int32_t code, void* data) override;

    // Where a dialog is placed from the stored point: the point when it lies
    // on one of the screens, else (0, 0); no stored point is (0, 0) too.
    static QPoint ReadPlacement(const char* positionKey, const std::vector<QRect>& screens);
    static bool IsWithinVirtualScreen(QPoint point, const std::vector<QRect>& screens);
    static std::vector<QRect> CurrentScreens();

protected:
    // Builds the content (the base has none); a derived dialog makes its
    // pane and lays the dialog out around it with LayOutAround.
    virtual void CreateContent() {}
    // Brings the pane up to date; a dialog without shown content does nothing.
    virtual void RefreshContent() = 0;
    // What a derived dialog remembers before its pane goes.
    virtual void OnHide(bool closing) { (void)closing; }
    // Deletes the pane with the dialog's other controls.
    void ReleaseContent();
    // Puts the close button under the pane's right edge and sizes the dialog:
    // width = pane x + pane width + 2 margins; height = pane y + pane height
    // + margin + button height + margin (the window system adds the caption).
    void LayOutAround(QWidget* pane);
    QPoint GetOwnPosition() const noexcept { return m_ownPosition; }
    void SetOwnPosition(QPoint point) noexcept { m_ownPosition = point; }
    static constexpr QPoint kNoPosition{-1, -1};

private:
    FPSubject* m_document;
    QPushButton* m_closeButton = nullptr;
    bool m_contentShown = false;
    bool m_loadingObject = false;
    QPoint m_ownPosition = kNoPosition;
};
