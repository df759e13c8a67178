#pragma once

#include "foundation/FPRect.h"
#include "net/KXControl.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <string>

class KXDialog;

// The common half of every control of the GUI library on a Qt widget: its
// resource ID, the dialog it reports to, its text, enabled and shown states
// and its rectangle. Interface is the control's kind as the dialogs see it
// (KXControl or one of its kinds); the widget belongs to the dialog's window.
template <class Interface, class Widget>
class KXWidgetControl : public Interface
{
public:
    KXWidgetControl(KXDialog& dialog, std::int32_t id, Widget* widget) : m_dialog(dialog), m_id(id), m_widget(widget)
    {
        m_widget->setObjectName(QString("control%1").arg(id));
    }

    std::int32_t GetControlID() const override { return m_id; }
    std::string GetControlText() const override { return m_widget ? TextOf(*m_widget).toStdString() : std::string(); }
    void SetControlText(const std::string& text) override
    {
        if (m_widget)
            SetTextOf(*m_widget, QString::fromStdString(text));
    }
    void Enable(bool enabled) override
    {
        if (m_widget)
            m_widget->setEnabled(enabled);
    }
    bool IsEnabled() const override { return m_widget && m_widget->isEnabled(); }
    void Show(bool shown) override
    {
        if (m_widget)
            m_widget->setVisible(shown);
    }
    FPRect<std::int32_t> GetControlRect() const override
    {
        if (!m_widget)
            return {};
        const QRect r = m_widget->geometry();
        return FPRect<std::int32_t>(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    }
    void SetControlRect(const FPRect<std::int32_t>& rect) override
    {
        if (m_widget)
            m_widget->setGeometry(rect.GetLeft(), rect.GetTop(), rect.GetRight() - rect.GetLeft(), rect.GetBottom() - rect.GetTop());
    }

    Widget* GetWidget() const { return m_widget.data(); }

protected:
    KXDialog& Dialog() const { return m_dialog; }
    // A widget kind without a text of its own overrides these two.
    virtual QString TextOf(const Widget& widget) const { return widget.property("text").toString(); }
    virtual void SetTextOf(Widget& widget, const QString& text) { widget.setProperty("text", text); }

private:
    KXDialog& m_dialog;
    std::int32_t m_id;
    QPointer<Widget> m_widget;
};
