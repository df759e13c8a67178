/*
 * Answers desktop queries through Qt. Without a primary screen the colour depth falls back to the
 * headless constant, and ShowMessage blocks in a nested event loop until the box is closed.
 */
#include "frontend/QtDesktop.h"

#include "platform/HeadlessDesktop.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QString>

int QtDesktop::GetColourDepth() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->depth() : HeadlessDesktop::kColourDepth;
}

void QtDesktop::ShowMessage(const std::string& caption, const std::string& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.exec();
}
