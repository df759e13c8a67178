#pragma once

#include "frontend/KXWidgetDialog.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FGAnimationTrigger;
class FGScrollingCreditsControl;
class QPainter;
class QWidget;

// The about box: the program's picture with a darkened panel on its left in
// which the credits (the program, its libraries and their licences) scroll
// up without end. OK closes it; button 1851 is kept hidden.
class FGAboutBox final : public KXWidgetDialog
{
public:
    static constexpr std::int32_t kResourceID = 1990;
    static constexpr std::int32_t kHiddenButton = 1851;
    // The picture, drawn at build time among the interface's pictures.
    static constexpr const char* kBackgroundFile = "about-background.png";
    // The panel's corners, right and bottom outside it; on a client lower
    // than the picture the panel ends 6 pixels above the client's bottom.
    static constexpr int kPanelLeft = 6;
    static constexpr int kPanelTop = 6;
    static constexpr int kPanelRight = 318;
    static constexpr int kPanelBottom = 776;

    FGAboutBox(std::string heading, std::string highlighted, QWidget* parent);
    ~FGAboutBox() override;

    void OnInitDialog() override;
    // The picture over the client rectangle: stretched over all of it first,
    // then drawn at its own size from the top left.
    void DrawBackground(QPainter& dc, const QRect& client) const;

    // The credits' lines, each its kind character and its text.
    static const std::vector<std::string>& GetCreditsList();
    // The panel's rectangle in a client of that size.
    static QRect PanelRect(const QSize& client);

    // The picture as loaded (before the panel is darkened) and as drawn.
    const QImage& GetOriginalBackground() const { return m_original; }
    const QImage& GetBackground() const { return m_background; }
    FGScrollingCreditsControl* GetCredits() const { return m_credits; }
    FGAnimationTrigger* GetTrigger() const { return m_trigger; }

private:
    void LoadBackground();

    QImage m_original;
    QImage m_background;
    std::string m_heading;
    std::string m_highlighted;
    FGAnimationTrigger* m_trigger = nullptr;
    FGScrollingCreditsControl* m_credits = nullptr;
    std::unique_ptr<QObject> m_painter;
    bool m_initialised = false;
};

// Shows the about box modally over the parent (the main window when null)
// and destroys it when it closes.
void RunAboutBox(const std::string& heading, const std::string& highlighted, QWidget* parent = nullptr);
