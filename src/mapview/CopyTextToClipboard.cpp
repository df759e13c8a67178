/*
 * Puts text on the system clipboard and reads it back, so true means that the clipboard really
 * returned the same text after the call.
 */
#include "mapview/CopyTextToClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

bool CopyTextToClipboard(const std::string& text)
{
    if (QGuiApplication::instance() == nullptr)
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return false;
    const QString value = QString::fromStdString(text);
    clipboard->setText(value, QClipboard::Clipboard);
    return clipboard->text(QClipboard::Clipboard) == value;
}
