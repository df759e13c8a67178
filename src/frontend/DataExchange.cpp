/*
 * Moves values between a dialog's variables and its text controls. Each DDX_Text finds the control
 * by id, then lets the exchange's direction decide whether the variable or the control is
 * overwritten. Two helpers hide the kind of widget, so the overloads differ only in how they
 * convert text. A missing control leaves the variable untouched in either direction.
 */
#include "frontend/DataExchange.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace
{
// A control of another kind reads as empty text, so saving from it yields an empty string or 0
// instead of keeping the old value.
QString ExchangeTextOf(const QWidget* control)
{
    if (const auto* edit = dynamic_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* text = dynamic_cast<const QPlainTextEdit*>(control))
        return text->toPlainText();
    if (const auto* label = dynamic_cast<const QLabel*>(control))
        return label->text();
    return {};
}

void ExchangeSetText(QWidget* control, const QString& value)
{
    if (auto* edit = dynamic_cast<QLineEdit*>(control))
        edit->setText(value);
    else if (auto* text = dynamic_cast<QPlainTextEdit*>(control))
        text->setPlainText(value);
    else if (auto* label = dynamic_cast<QLabel*>(control))
        label->setText(value);
}
} // namespace

std::int32_t ReadLeadingInteger(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0)
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    // The sum is kept in 64 bits: it is at most 2147483647 before a step, so one more digit cannot
    // overflow it. "  -12ab" gives -12, "3000000000" gives 2147483647.
    std::int64_t value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0; ++at) {
        value = value * 10 + (text[at] - '0');
        // A longer number is out of range anyway: stop before it overflows.
        if (value > std::numeric_limits<std::int32_t>::max())
            return negative ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

void DDX_Text(DataExchange& exchange, std::int32_t id, std::string& value)
{
    QWidget* control = GetDialogItem(exchange.GetDialog(), id);
    if (control == nullptr)
        return;
    if (exchange.IsSaving())
        value = ExchangeTextOf(control).toStdString();
    else
        ExchangeSetText(control, QString::fromStdString(value));
}

void DDX_Text(DataExchange& exchange, std::int32_t id, std::int32_t& value)
{
    QWidget* control = GetDialogItem(exchange.GetDialog(), id);
    if (control == nullptr)
        return;
    if (exchange.IsSaving())
        value = ReadLeadingInteger(ExchangeTextOf(control).toStdString());
    else
        ExchangeSetText(control, QString::number(value));
}

void DDX_Text(DataExchange& exchange, std::int32_t id, double& value)
{
    QWidget* control = GetDialogItem(exchange.GetDialog(), id);
    if (control == nullptr)
        return;
    if (exchange.IsSaving()) {
        bool ok = false;
        // The whole trimmed text must be a number: "2.5 " saves 2.5, but "2.5km" saves 0, where
        // the integer overload would keep the leading 2.
        const double read = ExchangeTextOf(control).trimmed().toDouble(&ok);
        value = ok ? read : 0.0;
    } else {
        char text[64];
        // With %g at most six significant digits are shown: 1234567 appears as 1.23457e+06.
        std::snprintf(text, sizeof text, "%g", value);
        ExchangeSetText(control, QString::fromLatin1(text));
    }
}
