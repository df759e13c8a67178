/*
 * Shows label text as plain text, so characters that look like markup appear as written.
 */
#include "frontend/KXStaticTextWidget.h"

KXStaticTextWidget::KXStaticTextWidget(KXDialog& dialog, std::int32_t id, QLabel* label)
    : KXWidgetControl(dialog, id, label)
{
    label->setTextFormat(Qt::PlainText);
}
