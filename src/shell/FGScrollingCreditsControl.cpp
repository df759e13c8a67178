/*
 * Shows credits that scroll: Step moves the text block and asks for a repaint, and the paint event
 * opens a painter on the control and passes it to Draw. The block is built in the first Draw, not
 * in the constructor, which only stores the texts.
 */
#include "shell/FGScrollingCreditsControl.h"

#include "scenario/ScenScenarioHeader.h"

#include <QPainter>

FGScrollingCreditsControl::FGScrollingCreditsControl(std::string heading, std::string highlighted,
                                                     std::vector<std::string> credits, QWidget* parent)
    : QWidget(parent), m_heading(std::move(heading)), m_highlighted(std::move(highlighted)),
      m_credits(std::move(credits))
{
    setObjectName("credits");
    // The text goes straight over the dialog's picture.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

FGScrollingCreditsControl::~FGScrollingCreditsControl() = default;

std::string FGScrollingCreditsControl::GetVersionLine()
{
    const ScenScenarioHeader::Version& version = ScenScenarioHeader::kProgramVersion;
    return "Version " + std::to_string(version[0]) + "." + std::to_string(version[1]) + "." +
           std::to_string(version[2]);
}

void FGScrollingCreditsControl::Draw(QPainter& dc)
{
    // Layout needs a painter and the control's size, so it waits for the first paint; m_built is
    // not reset, so a later resize keeps the first layout.
    if (!m_built) {
        m_built = true;
        m_text.Build(m_heading, m_highlighted, GetVersionLine(), m_credits);
        m_text.Layout(dc, rect());
    }
    m_text.Draw(dc);
}

void FGScrollingCreditsControl::Step()
{
    m_text.Step();
    update();
}

FPRect<std::int32_t> FGScrollingCreditsControl::GetControlRect() const
{
    const QRect r = geometry();
    // QRect's right() is left + width - 1: a control at x 10, 100 wide, gives 109. The added 1
    // makes the edge exclusive (110), so SetControlRect gets 100 back by subtraction.
    return FPRect<std::int32_t>(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

void FGScrollingCreditsControl::SetControlRect(const FPRect<std::int32_t>& rect)
{
    setGeometry(rect.GetLeft(), rect.GetTop(), rect.GetRight() - rect.GetLeft(), rect.GetBottom() - rect.GetTop());
}

void FGScrollingCreditsControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Draw(painter);
}
