/*
 * Names the picture behind an icon set and loads it on demand. GetImage picks the file, checks the
 * result against the required size and keeps what it made, even after a failure, so later calls
 * neither read the file nor warn again.
 */
#include "mapview/GameIcons.h"

#include "mapview/MaskedImage.h"

#include "foundation/FPContentFolders.h"

#include <QtGlobal>

GameIcons::GameIcons(std::int32_t resourceID, QSize requiredSize)
    : resourceID_(resourceID), requiredSize_(requiredSize)
{
}

GameIcons::GameIcons(std::string filePath, QSize requiredSize)
    : filePath_(std::move(filePath)), requiredSize_(requiredSize)
{
}

GameIcons::~GameIcons() = default;

std::string GameIcons::GetResourceFile(std::int32_t resourceID)
{
    return std::string(kResourceFolder) + "/Bitmap" + std::to_string(resourceID) + ".png";
}

std::filesystem::path GameIcons::GetResourcePath(std::int32_t resourceID)
{
    return FPContentFolders::GetContentRoot() / GetResourceFile(resourceID);
}

MaskedImage& GameIcons::GetImage()
{
    if (image_)
        return *image_;
    // A resource number of 0 marks a set made from a file path.
    const std::string path = resourceID_ != 0 ? GetResourcePath(resourceID_).string() : filePath_;
    image_ = std::make_unique<MaskedImage>(path, QColor(Qt::white));
    const QSize size = image_->GetSize();
    // Tested first, so an unreadable sheet is not reported as a wrong size.
    if (image_->IsNull()) {
        error_ = "the icon sheet " + path + " cannot be read";
    } else if (size.width() < requiredSize_.width() || size.height() < requiredSize_.height()) {
        // Every entry the set reads must lie on the sheet: a smaller one is
        // not used at all rather than drawn in part.
        error_ = "the icon sheet " + path + " is " + std::to_string(size.width()) + " x " +
                 std::to_string(size.height()) + " pixels; it must be at least " +
                 std::to_string(requiredSize_.width()) + " x " + std::to_string(requiredSize_.height());
        // With 320 x 16 required, a 300 x 16 sheet fails on width alone; the empty image still
        // gives callers a reference to use.
        image_ = std::make_unique<MaskedImage>(QImage(), QColor(Qt::white));
    }
    if (!error_.empty())
        qWarning("%s", error_.c_str());
    return *image_;
}
