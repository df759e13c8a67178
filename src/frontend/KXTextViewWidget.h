#pragma once

#include "frontend/KXWidgetControl.h"

#include <QPlainTextEdit>

#include <string>

// A multi-line text the player reads and scrolls but does not edit (a chat
// history).
class KXTextViewWidget final : public KXWidgetControl<KXControl, QPlainTextEdit>
{
public:
    KXTextViewWidget(KXDialog& dialog, std::int32_t id, QPlainTextEdit* view);

    // Adds the text at the end and scrolls there.
    void AppendText(const std::string& text);

protected:
    QString TextOf(const QPlainTextEdit& view) const override { return view.toPlainText(); }
    void SetTextOf(QPlainTextEdit& view, const QString& text) override { view.setPlainText(text); }
};
