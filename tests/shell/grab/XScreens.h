// Pictures and top-level windows of an X display other than the helper's
// own: a helper that plays two programs, each on a virtual screen of its
// own, reads both through the X library (found at run time, as XGrab.h
// finds it) rather than through Qt, which shows one display only.
#pragma once

#include <QImage>
#include <QRect>

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

namespace xgrab
{
struct XScreen
{
    // The leading members of the X library's image and window attributes,
    // as its header lays them out.
    struct Image
    {
        int width, height, xoffset, format;
        char* data;
        int byteOrder, bitmapUnit, bitmapBitOrder, bitmapPad, depth, bytesPerLine, bitsPerPixel;
    };
    struct Attributes
    {
        int x, y, width, height, borderWidth, depth;
        void* visual;
        unsigned long root;
        int windowClass, bitGravity, winGravity, backingStore;
        unsigned long backingPlanes, backingPixel;
        int saveUnder;
        unsigned long colormap;
        int mapInstalled, mapState;
        long allEventMasks, yourEventMask, doNotPropagateMask;
        int overrideRedirect;
        void* screen;
    };
    using DefaultRootWindow = unsigned long (*)(void*);
    using GetImage = Image* (*)(void*, unsigned long, int, int, unsigned int, unsigned int, unsigned long, int);
    using DestroyImage = int (*)(Image*);
    using QueryTree = int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned int*);
    using GetWindowAttributes = int (*)(void*, unsigned long, Attributes*);
    using FetchName = int (*)(void*, unsigned long, char**);
    using Free = int (*)(void*);

    // A window shown on the screen, in the order the screen stacks them
    // (the topmost last), with its title.
    struct Window
    {
        QRect rect;
        std::string title;
    };

    bool Load(void* openedDisplay)
    {
        display = openedDisplay;
        void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (x11 == nullptr || display == nullptr)
            return false;
        defaultRootWindow = reinterpret_cast<DefaultRootWindow>(dlsym(x11, "XDefaultRootWindow"));
        getImage = reinterpret_cast<GetImage>(dlsym(x11, "XGetImage"));
        destroyImage = reinterpret_cast<DestroyImage>(dlsym(x11, "XDestroyImage"));
        queryTree = reinterpret_cast<QueryTree>(dlsym(x11, "XQueryTree"));
        getWindowAttributes = reinterpret_cast<GetWindowAttributes>(dlsym(x11, "XGetWindowAttributes"));
        fetchName = reinterpret_cast<FetchName>(dlsym(x11, "XFetchName"));
        free = reinterpret_cast<Free>(dlsym(x11, "XFree"));
        // A window may close between the listing and the look at it: the
        // error that follows is no reason to end the helper, which the X
        // library's own handler would.
        using ErrorHandler = int (*)(void*, void*);
        using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
        if (auto setErrorHandler = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler")))
            setErrorHandler([](void*, void*) { return 0; });
        return defaultRootWindow != nullptr && getImage != nullptr && destroyImage != nullptr &&
               queryTree != nullptr && getWindowAttributes != nullptr && fetchName != nullptr && free != nullptr;
    }

    // The whole screen, or a null image when it cannot be read.
    QImage Grab() const
    {
        const unsigned long root = defaultRootWindow(display);
        Attributes attributes{};
        if (getWindowAttributes(display, root, &attributes) == 0)
            return {};
        Image* image = getImage(display, root, 0, 0, static_cast<unsigned int>(attributes.width),
                                static_cast<unsigned int>(attributes.height), ~0UL, 2);
        if (image == nullptr)
            return {};
        QImage picture;
        // A 24-bit screen comes as 32-bit pixels in the machine's order.
        if (image->bitsPerPixel == 32) {
            picture = QImage(image->width, image->height, QImage::Format_RGB32);
            for (int y = 0; y < image->height; ++y)
                std::memcpy(picture.scanLine(y), image->data + static_cast<std::ptrdiff_t>(y) * image->bytesPerLine,
                            static_cast<std::size_t>(image->width) * 4);
        }
        destroyImage(image);
        return picture;
    }

    std::vector<Window> Windows() const
    {
        std::vector<Window> shown;
        unsigned long root = 0;
        unsigned long parent = 0;
        unsigned long* children = nullptr;
        unsigned int count = 0;
        if (queryTree(display, defaultRootWindow(display), &root, &parent, &children, &count) == 0)
            return shown;
        for (unsigned int i = 0; i < count; ++i) {
            Attributes attributes{};
            // 2: viewable.
            if (getWindowAttributes(display, children[i], &attributes) == 0 || attributes.mapState != 2)
                continue;
            char* name = nullptr;
            std::string title;
            if (fetchName(display, children[i], &name) != 0 && name != nullptr) {
                title = name;
                free(name);
            }
            shown.push_back(Window{QRect(attributes.x, attributes.y, attributes.width, attributes.height), title});
        }
        if (children != nullptr)
            free(children);
        return shown;
    }

    // The topmost shown window whose title holds the text; an empty
    // rectangle when none does.
    QRect Find(const std::string& title) const
    {
        QRect found;
        for (const Window& window : Windows())
            if (window.title.find(title) != std::string::npos)
                found = window.rect;
        return found;
    }

    void* display = nullptr;
    DefaultRootWindow defaultRootWindow = nullptr;
    GetImage getImage = nullptr;
    DestroyImage destroyImage = nullptr;
    QueryTree queryTree = nullptr;
    GetWindowAttributes getWindowAttributes = nullptr;
    FetchName fetchName = nullptr;
    Free free = nullptr;
};
} // namespace xgrab
