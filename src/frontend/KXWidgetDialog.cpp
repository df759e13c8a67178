/*
 * Runs a modal Qt window whose controls are found by ID. Each Add call makes a Qt widget as a
 * child of the window, wraps it in a control and passes it to AddControl, which stores it through
 * Keep. The map owns the controls and the window owns the widgets. The window can be deleted by
 * its parent before this object goes, so m_window is a QPointer and is tested before use.
 */
#include "frontend/KXWidgetDialog.h"

#include "frontend/KXButtonControl.h"
#include "frontend/KXComboBoxWidget.h"
#include "frontend/KXImageControl.h"
#include "frontend/KXRadioButtonWidget.h"
#include "frontend/KXSliderWidget.h"
#include "frontend/KXStaticTextWidget.h"

#include <QDialog>
#include <QGuiApplication>
#include <QRegion>
#include <QScreen>

KXWidgetDialog::KXWidgetDialog(std::int32_t resourceID, QWidget* parent, std::int32_t dialogType)
    : KXDialog(resourceID, parent, dialogType), m_window(new QDialog(parent))
{
    m_window->setObjectName(QString("dialog%1").arg(resourceID));
    m_window->setModal(true);
}

KXWidgetDialog::~KXWidgetDialog()
{
    // The controls let go of their widgets before the window deletes them.
    m_controls.clear();
    // The guarded pointer is null if the parent deleted the window first, and deleting null does
    // nothing.
    delete m_window.data();
}

// Blocks until the window is closed. This object must outlive the call, since m_showing is written
// after exec returns.
bool KXWidgetDialog::DoModal()
{
    if (!m_window)
        return false;
    m_showing = true;
    OnInitDialog();
    // OnInitDialog runs code of the derived dialog, so the window is tested again; without one the
    // result counts as cancelled.
    const int result = m_window ? m_window->exec() : QDialog::Rejected;
    m_showing = false;
    return result == QDialog::Accepted;
}

// The map keeps ownership of the returned control. An unknown ID gives null, and find adds no
// empty entry for it.
KXControl* KXWidgetDialog::GetControl(std::int32_t controlID)
{
    const auto found = m_controls.find(controlID);
    return found != m_controls.end() ? found->second.get() : nullptr;
}

void KXWidgetDialog::SetCaption(const std::string& caption)
{
    if (m_window)
        m_window->setWindowTitle(QString::fromStdString(caption));
}

std::string KXWidgetDialog::GetCaption() const
{
    return m_window ? m_window->windowTitle().toStdString() : std::string();
}

KXButtonControl& KXWidgetDialog::AddButton(std::int32_t id, const std::string& text)
{
    auto* button = new QPushButton(QString::fromStdString(text), m_window);
    // Enter presses OK only; no other button takes it.
    button->setAutoDefault(false);
    // The OK button must be added under kOkButton for Enter to reach it.
    button->setDefault(id == kOkButton);
    return AddControl(std::make_unique<KXButtonControl>(*this, id, button));
}

KXStaticTextWidget& KXWidgetDialog::AddText(std::int32_t id, const std::string& text, bool multiLine)
{
    auto* label = new QLabel(QString::fromStdString(text), m_window);
    if (multiLine) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setFrameShape(QFrame::StyledPanel);
        label->setMargin(6);
    }
    return AddControl(std::make_unique<KXStaticTextWidget>(*this, id, label));
}

KXRadioButtonWidget& KXWidgetDialog::AddRadioButton(std::int32_t id, const std::string& text)
{
    auto* button = new QRadioButton(QString::fromStdString(text), m_window);
    return AddControl(std::make_unique<KXRadioButtonWidget>(*this, id, button));
}

KXComboBoxWidget& KXWidgetDialog::AddComboBox(std::int32_t id)
{
    return AddControl(std::make_unique<KXComboBoxWidget>(*this, id, new QComboBox(m_window)));
}

KXSliderWidget& KXWidgetDialog::AddSlider(std::int32_t id)
{
    return AddControl(std::make_unique<KXSliderWidget>(*this, id, new QSlider(m_window)));
}

KXImageControl& KXWidgetDialog::AddImage(std::int32_t id)
{
    return AddControl(std::make_unique<KXImageControl>(*this, id, new QLabel(m_window)));
}

void KXWidgetDialog::EndDialog(bool ok)
{
    // done hides the window and makes exec return this result to DoModal; the window and its
    // controls remain.
    if (m_window)
        m_window->done(ok ? QDialog::Accepted : QDialog::Rejected);
}

void KXWidgetDialog::Keep(std::int32_t id, std::unique_ptr<KXControl> control)
{
    // A second control under the same ID destroys the first, and references handed out to that one
    // end with it.
    m_controls[id] = std::move(control);
}

// QRect corners are inclusive, so a window of 1920 by 1080 at 0,0 has its last corner at 1919,1079
// and fits a screen of that size exactly. An empty rectangle is refused.
bool KXWidgetDialog::IsWithinVirtualScreen(const QRect& rectangle)
{
    if (!rectangle.isValid())
        return false;
    // The screens need not make a rectangle: each corner must be on one.
    QRegion desktop;
    for (const QScreen* screen : QGuiApplication::screens())
        desktop += screen->geometry();
    for (const QPoint corner : {rectangle.topLeft(), rectangle.topRight(), rectangle.bottomLeft(),
                                rectangle.bottomRight()})
        if (!desktop.contains(corner))
            return false;
    return true;
}
