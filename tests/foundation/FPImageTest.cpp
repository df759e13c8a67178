/*
 * Checks how FPImage keeps 16-bit pixels in padded rows and how it is saved and loaded.
 * ImageArchive stands in for a real file: it writes to or reads from a byte vector under a chosen
 * data version, so tests can compare exact bytes. ImageInt32Bytes and Concat build those bytes,
 * and Load feeds them through FPImage::Serialize. The stream holds width, height, blob size, the
 * blob itself and, from a certain version on, an extra value. The last test goes through a real
 * database file in a temporary folder and reads the image back by reference.
 */
#include "foundation/FPImage.h"

#include "pod/CPodArchive.h"
#include "pod/CPodClass.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodIDPtr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// An archive on a byte vector with a chosen data version.
class ImageArchive : public CPodArchive
{
public:
    ImageArchive(bool storing, std::int32_t version) : CPodArchive(storing), m_version(version) {}
    std::int32_t GetVersion() const override { return m_version; }
    // One routine serves both directions. A read past the end fills the rest of the target with
    // zeros and marks the archive failed, so the caller gets defined values and the failure shows
    // in HasFailed.
    void Transfer(void* data, std::int32_t count) override
    {
        auto* target = static_cast<std::uint8_t*>(data);
        for (std::int32_t i = 0; i < count; ++i) {
            if (IsStoring()) {
                bytes.push_back(target[i]);
            } else if (position < bytes.size()) {
                target[i] = bytes[position++];
            } else {
                target[i] = 0;
                SetFailed();
            }
        }
    }
    // Meaningful when reading. While storing, position stays 0, so this returns the number of
    // bytes written so far.
    std::int64_t GetRemainingBytes() const override { return static_cast<std::int64_t>(bytes.size() - position); }

    Bytes bytes;
    std::size_t position = 0;

private:
    std::int32_t m_version;
};

// Low byte first: 16 becomes 10 00 00 00 in hex. The cast to unsigned comes before the shift so
// that negative values work too: -2 becomes FE FF FF FF.
Bytes ImageInt32Bytes(std::initializer_list<std::int32_t> values)
{
    Bytes bytes;
    for (std::int32_t value : values)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
    return bytes;
}

Bytes Concat(const Bytes& first, const Bytes& second)
{
    Bytes all = first;
    all.insert(all.end(), second.begin(), second.end());
    return all;
}

// Loads an image from the bytes; false when the archive failed.
bool Load(FPImage& image, const Bytes& bytes, std::int32_t version)
{
    ImageArchive archive(false, version);
    archive.bytes = bytes;
    image.Serialize(archive);
    // Leftover bytes count as a failure as well. This catches a load that skips a field, for
    // example one that leaves the four bytes of the extra value unread.
    return !archive.HasFailed() && archive.position == bytes.size();
}

TEST(FPImageTest, IsRegisteredAsAConcreteClass)
{
    CPodClassRegistry* registry = CPodClassRegistry::Get();
    const CPodClass* descriptor = registry->GetClass(190);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_STREQ(descriptor->GetName(), "FPImage");
    EXPECT_EQ(descriptor->GetParentClassID(), -1);
    // The registry hands out a raw pointer, and the unique_ptr deletes it when the test ends.
    std::unique_ptr<CPodPersistent> created(registry->Create(190));
    auto* image = dynamic_cast<FPImage*>(created.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 0);
    EXPECT_EQ(image->GetHeight(), 0);
    EXPECT_EQ(image->GetExtraValue(), 0);
    EXPECT_EQ(image->LockPixels(), nullptr);
}

TEST(FPImageTest, RowsArePaddedToFourBytes)
{
    // A row takes two bytes per pixel, rounded up to a multiple of four: width 3 gives 6, then 8,
    // and width 5 gives 10, then 12. A negative width gives 0. The widest image reaches the
    // largest multiple of four that fits an int32.
    const struct
    {
        std::int32_t width;
        std::int32_t stride;
    } cases[] = {{0, 0}, {1, 4}, {2, 4}, {3, 8}, {4, 8}, {5, 12}, {-1, 0}, {FPImage::kMaxWidth, 0x7FFFFFFC}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(FPImage::RowStride(c.width), c.stride);
    }
}

TEST(FPImageTest, PixelsAreStoredHighByteFirstRowByRow)
{
    // Width 3: rows of 8 bytes, the last two padding.
    const Bytes pixels = {0x7C, 0x00, 0x03, 0xE0, 0x00, 0x1F, 0, 0,  // red, green, blue
                          0x7F, 0xFF, 0x00, 0x00, 0x42, 0x10, 0, 0}; // white, black, grey
    FPImage image;
    // Width 3, height 2 and a blob of 2 * 8 = 16 bytes. The final zero is the extra value, which
    // version 188 must read or Load would report unread bytes.
    ASSERT_TRUE(Load(image, Concat(ImageInt32Bytes({3, 2, 16}), Concat(pixels, ImageInt32Bytes({0}))), 188));

    const std::uint16_t red = image.GetPixel(0, 0);
    // Bytes 7C 00 read high byte first. Each colour has five bits, red on top and blue at the
    // bottom, so a full field of 31 scales to 255.
    EXPECT_EQ(red, 0x7C00);
    EXPECT_EQ(FPImage::GetRed(red), 255);
    EXPECT_EQ(FPImage::GetGreen(red), 0);
    const std::uint16_t green = image.GetPixel(1, 0);
    EXPECT_EQ(FPImage::GetGreen(green), 255);
    EXPECT_EQ(FPImage::GetRed(green), 0);
    const std::uint16_t blue = image.GetPixel(2, 0);
    EXPECT_EQ(FPImage::GetBlue(blue), 255);
    EXPECT_EQ(FPImage::GetRed(blue), 0);
    EXPECT_EQ(image.GetPixel(0, 1), 0x7FFF);
    // Grey is 0x4210, whose red field is 16. Integer division makes 4080 / 31 come out as 131.
    EXPECT_EQ(FPImage::GetRed(image.GetPixel(2, 1)), 16 * 255 / 31);

    // Through the locked elements: column j of row i is element j + stride / 2 * i.
    const std::uint16_t* elements = image.LockPixels();
    ASSERT_NE(elements, nullptr);
    const std::int32_t perRow = image.GetRowStride() / 2;
    // Locked elements are the stored bytes seen as 16-bit values, so on a little-endian machine
    // the bytes 00 1F read as 0x1F00. DecodeElement has to come before any colour arithmetic.
    EXPECT_EQ(FPImage::DecodeElement(elements[2]), 0x001F);
    EXPECT_EQ(FPImage::DecodeElement(elements[0 + perRow * 1]), 0x7FFF);
    image.UnlockPixels();

    // Column 3 falls in the padding of row 0, so it exists in memory but is not a pixel. Row 2 is
    // past the end of the blob.
    EXPECT_EQ(image.GetPixel(3, 0), 0) << "outside the image";
    EXPECT_EQ(image.GetPixel(0, 2), 0);
}

TEST(FPImageTest, ExtraValueIsStoredOnlyFromItsVersion)
{
    FPImage image;
    ASSERT_TRUE(image.SetSize(1, 1));
    image.SetPixel(0, 0, 0x1234);
    image.SetExtraValue(77);

    ImageArchive newer(true, FPImage::kImageVersionExtraValue);
    image.Serialize(newer);
    // One pixel fills two bytes of a four-byte row, so the blob size is 4 and two zero bytes of
    // padding follow the pixel.
    EXPECT_EQ(newer.bytes, Concat(ImageInt32Bytes({1, 1, 4}), Concat({0x12, 0x34, 0, 0}, ImageInt32Bytes({77}))));

    ImageArchive older(true, FPImage::kImageVersionExtraValue - 1);
    image.Serialize(older);
    EXPECT_EQ(older.bytes, Concat(ImageInt32Bytes({1, 1, 4}), Bytes{0x12, 0x34, 0, 0}));

    FPImage loaded;
    // A nonzero start value shows that loading old data resets the extra value to 0 instead of
    // keeping what the object held before.
    loaded.SetExtraValue(5);
    ASSERT_TRUE(Load(loaded, older.bytes, FPImage::kImageVersionExtraValue - 1));
    EXPECT_EQ(loaded.GetExtraValue(), 0);
    EXPECT_EQ(loaded.GetPixel(0, 0), 0x1234);

    ASSERT_TRUE(Load(loaded, newer.bytes, FPImage::kImageVersionExtraValue));
    EXPECT_EQ(loaded.GetExtraValue(), 77);
}

TEST(FPImageTest, ImagesWhosePixelsDoNotFillTheirRowsFailToLoad)
{
    struct Case
    {
        const char* name;
        std::int32_t width;
        std::int32_t height;
        std::int32_t blobSize;
    };
    // The first case needs 2 * 8 = 16 bytes and gets 15. In the last, a stride of 0x40000000 times
    // 8 rows is 0x200000000, whose low 32 bits are 0, so a size check in 32 bits would accept the
    // 8-byte blob.
    const Case cases[] = {
        {"blob shorter than the rows", 3, 2, 15},
        {"negative width", -2, 1, 4},
        {"negative height", 1, -1, 4},
        {"width beyond any blob", 0x7FFFFFFF, 1, 4},
        {"rows overflow an int32", 0x20000000, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each blob is as long as its declared size and the extra value is present, so the stream
        // itself is complete and the mismatch with the dimensions must cause the failure.
        const Bytes bytes = Concat(Concat(ImageInt32Bytes({c.width, c.height, c.blobSize}),
                                          Bytes(static_cast<std::size_t>(c.blobSize), 0)),
                                   ImageInt32Bytes({0}));
        FPImage image;
        EXPECT_FALSE(Load(image, bytes, 188));
        // A rejected load must leave an empty image, not the bad dimensions it has just read.
        EXPECT_EQ(image.GetWidth(), 0);
        EXPECT_EQ(image.GetHeight(), 0);
        EXPECT_EQ(image.GetPixel(0, 0), 0);
    }

    FPImage larger;
    EXPECT_TRUE(Load(larger, Concat(ImageInt32Bytes({1, 1, 8}), Concat(Bytes(8, 0), ImageInt32Bytes({0}))), 188))
        << "a blob larger than the rows is fine";
}

TEST(FPImageTest, SetSizeMakesABlankImageAndMarksItModified)
{
    FPImage image;
    const std::int32_t before = image.GetModificationCount();
    ASSERT_TRUE(image.SetSize(3, 2));
    EXPECT_NE(image.GetModificationCount(), before);
    EXPECT_EQ(image.GetRowStride(), 8);
    for (std::int32_t row = 0; row < 2; ++row)
        for (std::int32_t column = 0; column < 3; ++column)
            EXPECT_EQ(image.GetPixel(column, row), 0);
    EXPECT_FALSE(image.SetSize(-1, 2));
    // 0x20000 bytes per row times 0x10000 rows is 8 GiB. Both refused calls must leave the earlier
    // 3 by 2 image in place.
    EXPECT_FALSE(image.SetSize(0x10000, 0x10000)) << "more bytes than a blob holds";
    EXPECT_EQ(image.GetWidth(), 3);
}
class ImageDatabase : public CPodDatabase
{
public:
    ImageDatabase() : CPodDatabase(nullptr) {}
    // Closes the database at the end of each block below, so the writer is done before the reader
    // opens the same path.
    ~ImageDatabase() override { Close(); }
    void Upgrade(std::int32_t) override {}
};

TEST(FPImageTest, ReadBackFromADatabaseThroughALazyReference)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "fpimage-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the folder path may only be built from
    // pattern after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    const std::string path = (folder / "images.pod").string();
    {
        ImageDatabase database;
        auto* image = new FPImage;
        ASSERT_TRUE(image->SetSize(2, 2));
        image->SetPixel(1, 1, 0x7C00);
        database.AddObject(image);
        ASSERT_TRUE(database.Create(path, 188, 128));
    }
    {
        ImageDatabase database;
        ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadOnly));
        CPodIDPtr<FPImage> reference;
        ImageArchive archive(false, 188);
        // A stored reference is a class ID followed by an object ID. The image was the first
        // object added to the database and is found as 1.
        archive.bytes = ImageInt32Bytes({FPImage::GetStaticClassID(), 1});
        archive.SerializeWithDatabase(reference, &database);
        const FPImage* image = reference.Get();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), 2);
        EXPECT_EQ(image->GetPixel(1, 1), 0x7C00);
        EXPECT_EQ(image->GetPixel(0, 1), 0);
    }
    // The error_code overload keeps a failed cleanup from throwing out of the test.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
} // namespace
