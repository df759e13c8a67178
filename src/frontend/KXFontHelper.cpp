/*
 * Measures text with Qt's font metrics in a rectangle so large, 100000 pixels, that in practice
 * only maxWidth limits the layout.
 */
#include "frontend/KXFontHelper.h"

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QString>

QSize KXFontHelper::DetermineTextSize(const QFont& font, const std::string& text, int maxWidth)
{
    const QFontMetrics metrics(font);
    const QString value = QString::fromStdString(text);
    if (maxWidth <= 0)
        return metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, value).size();
    return metrics.boundingRect(QRect(0, 0, maxWidth, 100000), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, value)
        .size();
}
