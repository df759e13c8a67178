#pragma once

// Pictures of the data windows for the build folder: the window alone, and
// the window in the middle of a screen of each size a player may have, so
// its size against the screen shows.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <string>

inline void SaveDataWindowPictures(QWidget& window, const std::string& name)
{
    window.adjustSize();
    const QImage alone = window.grab().toImage();
    const std::string folder = std::string(TARVEX_BUILD_FOLDER) + "/";
    alone.save(QString::fromStdString(folder + name + ".png"));
    for (const QSize screen : {QSize(1024, 768), QSize(1920, 1080)}) {
        QImage shot(screen, QImage::Format_RGB32);
        shot.fill(QColor(70, 90, 70));
        QPainter painter(&shot);
        painter.drawImage((screen.width() - alone.width()) / 2, (screen.height() - alone.height()) / 2, alone);
        painter.end();
        shot.save(QString::fromStdString(folder + name + "-" + std::to_string(screen.width()) + "x" +
                                         std::to_string(screen.height()) + ".png"));
    }
}
