#pragma once

#include <array>
#include <string>

class QPainter;
class QRect;

// The GUI library's pictures of the main menu: the background and the sheet
// of the seven menu buttons (the normal image of button i at (0, 36 i), the
// highlighted one at (160, 36 i), each 158 x 35). Both are files of the
// content root, loaded on first use and kept until released. A picture that
// is missing or unreadable is never an error: the background is then a plain
// colour and a button a plain plate with its name.
class KXGraphics
{
public:
    static constexpr const char* kArtFolder = "Graphics/Interface";
    static constexpr const char* kMainMenuFile = "MainMenu.png";
    static constexpr const char* kButtonsFile = "MainMenuButtons.png";
    static constexpr int kButtonCount = 7;
    static constexpr std::array<const char*, kButtonCount> kButtonNames = {"NEW",  "LOAD",  "REPLAY", "HOST",
                                                                          "JOIN", "ABOUT", "QUIT"};

    // The background over the whole rectangle.
    static void DrawMainMenu(QPainter& painter, const QRect& rect);
    // One image of the button sheet into the screen rectangle; without the
    // sheet, a plain button showing the text (highlighted or not).
    static void DrawButtons(QPainter& painter, const QRect& screen, const QRect& image, const std::string& text,
                            bool highlighted);
    // Lets the pictures go; the next drawing loads them again.
    static void ReleaseGUIGraphics();

    static bool HasMainMenuPicture();
    static bool HasButtonsPicture();
};
