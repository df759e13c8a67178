/*
 * Reads pictures from the content root and keeps plain and alpha-combined ones in a single map.
 * Entries are never erased and a std::map does not move its nodes, so the references handed out
 * stay valid as more pictures are added.
 */
#include "shell/FGControlArt.h"

#include "foundation/FPContentFolders.h"

#include <map>

namespace
{
std::map<std::string, QImage>& Cache()
{
    static std::map<std::string, QImage> cache;
    return cache;
}

QImage Read(const std::string& relativePath)
{
    const std::filesystem::path path = FPContentFolders::GetContentRoot() / relativePath;
    QImage image(QString::fromStdString(path.string()));
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
} // namespace

const QImage& FGControlArt::Get(const std::string& relativePath)
{
    auto found = Cache().find(relativePath);
    // A picture that cannot be read is stored as an empty image too, so its file is not tried
    // again.
    if (found == Cache().end())
        found = Cache().emplace(relativePath, Read(relativePath)).first;
    return found->second;
}

const QImage& FGControlArt::GetWithAlpha(const std::string& relativePath)
{
    // The suffix keeps the combined picture apart from the plain one that Get stores under the
    // same path.
    const std::string key = relativePath + "#alpha";
    auto found = Cache().find(key);
    if (found != Cache().end())
        return found->second;
    QImage image = Read(relativePath);
    // The path must contain a dot, since substr throws without one. "Graphics/UI/Speed.bmp" has
    // the twin "Graphics/UI/SpeedA.bmp".
    const std::size_t dot = relativePath.rfind('.');
    const QImage alpha = Read(relativePath.substr(0, dot) + "A" + relativePath.substr(dot));
    // The twin's grey levels become the alpha only when both sizes match; otherwise the picture is
    // kept as it was read.
    if (!image.isNull() && alpha.size() == image.size()) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        image.setAlphaChannel(alpha.convertToFormat(QImage::Format_Grayscale8));
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return Cache().emplace(key, std::move(image)).first->second;
}

const QImage& FGControlArt::GetBitmap(int resourceId)
{
    return Get("Graphics/UI/Bitmaps/" + std::to_string(resourceId) + ".bmp");
}
