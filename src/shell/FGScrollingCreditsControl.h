#pragma once

#include "mapview/SimpleText.h"
#include "net/KXControl.h"

#include <QWidget>

#include <string>
#include <vector>

// The panel of the about box in which the credits scroll: a text block built
// on its first drawing from the heading, the highlighted line, the program's
// version and the credits, laid out in the control's rectangle. It paints no
// background of its own: the dialog's darkened panel shows through.
class FGScrollingCreditsControl final : public QWidget, public KXControl
{
public:
    FGScrollingCreditsControl(std::string heading, std::string highlighted, std::vector<std::string> credits,
                              QWidget* parent);
    ~FGScrollingCreditsControl() override;

    // Builds the block on the first call, then draws it.
    void Draw(QPainter& dc);
    // One step of the scroll, to be seen at the next paint.
    void Step();

    SimpleText& GetText() { return m_text; }
    bool IsBuilt() const noexcept { return m_built; }
    // "Version 5.1.31": the program's own version.
    static std::string GetVersionLine();

    std::int32_t GetControlID() const override { return -1; }
    std::string GetControlText() const override { return {}; }
    void SetControlText(const std::string&) override {}
    void Enable(bool enabled) override { setEnabled(enabled); }
    bool IsEnabled() const override { return isEnabled(); }
    void Show(bool shown) override { setVisible(shown); }
    FPRect<std::int32_t> GetControlRect() const override;
    void SetControlRect(const FPRect<std::int32_t>& rect) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SimpleText m_text;
    bool m_built = false;
    std::string m_heading;
    std::string m_highlighted;
    std::vector<std::string> m_credits;
};
