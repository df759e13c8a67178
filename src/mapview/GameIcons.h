#pragma once

#include <QSize>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class MaskedImage;

// An icon set: one sheet of many small pictures, drawn piece by piece
// through a GameIconsDC. The sheet is a picture of the content root (a
// bitmap resource of the program, by its number) or any picture file, loaded
// on the first drawing with white as its transparent colour.
//
// A set knows how large its sheet must be to hold every entry it reads; a
// sheet that is missing, unreadable or smaller is reported once (GetError)
// and the set then draws nothing. Interface thread only.
class GameIcons
{
public:
    // The bitmap resources live in this folder of the content root, as "Bitmap<number>.png".
    static constexpr const char* kResourceFolder = "Graphics/Resources";

    // A set on a bitmap resource, or on a picture file; the size is the least
    // the sheet must have (an empty size asks for nothing).
    GameIcons(std::int32_t resourceID, QSize requiredSize);
    GameIcons(std::string filePath, QSize requiredSize);
    virtual ~GameIcons();

    GameIcons(const GameIcons&) = delete;
    GameIcons& operator=(const GameIcons&) = delete;

    // The sheet, made on the first call from the resource when its number is
    // not 0, else from the file. Empty (it draws nothing) when the sheet could
    // not be used.
    MaskedImage& GetImage();
    // Why the sheet could not be used; empty while it can (or is not loaded yet).
    const std::string& GetError() const { return error_; }

    std::int32_t GetResourceID() const { return resourceID_; }
    const std::string& GetFilePath() const { return filePath_; }
    // The file of a bitmap resource, relative to the content root, and its path there.
    static std::string GetResourceFile(std::int32_t resourceID);
    static std::filesystem::path GetResourcePath(std::int32_t resourceID);

private:
    std::int32_t resourceID_ = 0;
    std::string filePath_;
    QSize requiredSize_;
    std::unique_ptr<MaskedImage> image_;
    std::string error_;
};
