/*
 * Keeps a read-only text view that grows at its end and follows the newest text.
 */
#include "frontend/KXTextViewWidget.h"

#include <QScrollBar>
#include <QTextCursor>

KXTextViewWidget::KXTextViewWidget(KXDialog& dialog, std::int32_t id, QPlainTextEdit* view)
    : KXWidgetControl(dialog, id, view)
{
    view->setReadOnly(true);
}

void KXTextViewWidget::AppendText(const std::string& text)
{
    QPlainTextEdit* view = GetWidget();
    if (view == nullptr)
        return;
    // A cursor of its own leaves the view's selection alone, and insertText adds no line break.
    QTextCursor cursor(view->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString::fromStdString(text));
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
}
