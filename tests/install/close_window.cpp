// Asks a window on an X display to close, as a window manager's close button does, or presses
// a key in it, so the install test can end the program the way a user would.
//
//   close_window [--exact] [--until-gone] [--key KEY | --wait] TITLE
//
// Waits for a shown top-level window whose title ends with TITLE (or equals it, with --exact)
// and sends it WM_DELETE_WINDOW, or with --key a press and release of KEY (an X key name such
// as "n"), or with --wait nothing at all. With --until-gone it also waits until that window is
// hidden.
// Exit status 0 when done, 1 on a time-out, 2 on a usage error or without a display.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

namespace {

constexpr auto TimeLimit = std::chrono::seconds(10);

// Windows vanish while we look at them; that is no error here.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

std::string TitleOf(Display* display, Window window) {
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && type == utf8) {
        title.assign(reinterpret_cast<char*>(data), count);
    } else {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name != nullptr) {
            title = name;
            XFree(name);
        }
    }
    if (data != nullptr)
        XFree(data);
    return title;
}

bool IsShown(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

bool Matches(const std::string& title, const std::string& wanted, bool exact) {
    if (exact)
        return title == wanted;
    return title.size() >= wanted.size() &&
           title.compare(title.size() - wanted.size(), wanted.size(), wanted) == 0;
}

std::optional<Window> FindShown(Display* display, const std::string& wanted, bool exact) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::optional<Window> found;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        if (IsShown(display, children[i]) && Matches(TitleOf(display, children[i]), wanted, exact))
            found = children[i];
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

void SendKey(Display* display, Window window, const std::string& key) {
    XEvent event{};
    event.xkey.type = KeyPress;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(display, XStringToKeysym(key.c_str()));
    XSendEvent(display, window, True, KeyPressMask, &event);
    event.xkey.type = KeyRelease;
    XSendEvent(display, window, True, KeyReleaseMask, &event);
    XFlush(display);
}

template <typename Condition> bool WaitFor(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + TimeLimit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

void SendDelete(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

} // namespace

int main(int argc, char** argv) {
    bool exact = false, untilGone = false, waitOnly = false;
    std::string wanted, key;
    int titles = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--exact") == 0) {
            exact = true;
        } else if (std::strcmp(argv[i], "--until-gone") == 0) {
            untilGone = true;
        } else if (std::strcmp(argv[i], "--wait") == 0) {
            waitOnly = true;
        } else if (std::strcmp(argv[i], "--key") == 0 && i + 1 < argc) {
            key = argv[++i];
        } else {
            wanted = argv[i];
            ++titles;
        }
    }
    if (titles != 1 || wanted.empty()) {
        std::fputs("usage: close_window [--exact] [--until-gone] [--key KEY | --wait] TITLE\n",
                   stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("close_window: cannot open the display\n", stderr);
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);

    std::optional<Window> window;
    if (!WaitFor([&] { return (window = FindShown(display, wanted, exact)).has_value(); })) {
        std::fprintf(stderr, "close_window: no window titled \"%s\" appeared\n", wanted.c_str());
        return 1;
    }
    if (!key.empty())
        SendKey(display, *window, key);
    else if (!waitOnly)
        SendDelete(display, *window);
    if (untilGone && !WaitFor([&] { return !IsShown(display, *window); })) {
        std::fprintf(stderr, "close_window: \"%s\" stayed open\n", wanted.c_str());
        return 1;
    }
    XCloseDisplay(display);
    return 0;
}
