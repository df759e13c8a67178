#pragma once

class BetterBitmap;
class FPImage;
class QPainter;

// Pictures carried by content files (15-bit FPImage) put on screen.

// Makes the bitmap the image's size, in the screen's format, and paints the
// image into it at (0, 0); an absent or empty image leaves the bitmap as it is.
void DrawFPImageToBitmap(const FPImage* image, BetterBitmap& bitmap);
// Paints every pixel of the image with its top-left at (x, y): red from bits
// 10-14, green 5-9, blue 0-4, each scaled to 0..255 as c * 255 / 31.
void CopyFPImagePixels(QPainter& dc, int x, int y, const FPImage& image);
