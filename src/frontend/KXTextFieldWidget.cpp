/*
 * Joins a QLineEdit to the text field interface. A key press meets KeyFilter first, which asks
 * OnKey; a true answer ends the event there, so an Enter taken by OnKey never becomes
 * returnPressed.
 */
#include "frontend/KXTextFieldWidget.h"

#include "net/KXDialog.h"
#include "net/KXNotification.h"

#include <QEvent>
#include <QKeyEvent>

// installEventFilter needs a QObject. The field owns its filter, so the reference back to it stays
// valid.
class KXTextFieldWidget::KeyFilter final : public QObject
{
public:
    explicit KeyFilter(KXTextFieldWidget& field) : m_field(field) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            return m_field.OnKey(static_cast<std::uint32_t>(static_cast<QKeyEvent*>(event)->key()));
        return QObject::eventFilter(watched, event);
    }

private:
    KXTextFieldWidget& m_field;
};

KXTextFieldWidget::KXTextFieldWidget(KXDialog& dialog, std::int32_t id, QLineEdit* field)
    : KXWidgetControl(dialog, id, field), m_filter(std::make_unique<KeyFilter>(*this))
{
    field->installEventFilter(m_filter.get());
    // textChanged also fires when the program sets a different text, so SetControlText reports as
    // typing does.
    QObject::connect(field, &QLineEdit::textChanged, field,
                     [this] { Dialog().ReceiveNotification(KXNotification::kTextChanged, this); });
    QObject::connect(field, &QLineEdit::returnPressed, field,
                     [this] { Dialog().ReceiveNotification(KXNotification::kTextEnter, this); });
}

KXTextFieldWidget::~KXTextFieldWidget()
{
    // The window may have deleted the widget already; otherwise the filter comes off before
    // m_filter is destroyed.
    if (QLineEdit* field = GetWidget())
        field->removeEventFilter(m_filter.get());
}

bool KXTextFieldWidget::OnKey(std::uint32_t)
{
    return false;
}

void KXTextFieldWidget::SetScrollPosition(std::int32_t position)
{
    // QLineEdit scrolls to keep its cursor in view, so moving the cursor moves the text.
    if (QLineEdit* field = GetWidget())
        field->setCursorPosition(position);
}

void KXTextFieldWidget::SetPassword(bool password)
{
    if (QLineEdit* field = GetWidget())
        field->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
}
