// Plays a two-player game of the real program as two new players would,
// each on a virtual screen of their own, with the X server's test extension.
// Anna hosts (`tarvex /server`) and names herself in the host's dialog; her
// set-up dialog waits with this machine's addresses; a headless joiner
// (`tarvex-headless --join`) logs on as Ben and chats, Anna answers; Ben's
// headless program leaves and Ben joins again from the windowed program
// (`tarvex /connect`) on the second screen; Anna chooses the first scenario
// and begins; both skip the game password; over the map Anna sends a chat
// line, which Ben's map shows while Ben types his answer, and Anna then sees
// it while she types hers.
//
// Usage: tarvex_two_player_grab <file prefix> <seconds> <width> <height>
//        <folder> <tarvex> <tarvex-headless>
// The folder holds host/, joiner/ and chatter/, each the home (data,
// configuration, runtime files) of one program. The pictures, each of a
// whole screen: <prefix>-host-waiting.png (the set-up dialog before anyone
// joined, with the addresses), -host-chat.png (both names and the chat),
// -joiner-setup.png and -host-setup.png (the scenario chosen, ready to
// begin), -joiner-game.png and -host-game.png (the chat over the maps).
// Exit 0 when every picture was taken, else the step that failed (a picture
// of each screen then goes to <prefix>-failed-host.png and
// -failed-joiner.png).
#include "XGrab.h"
#include "XScreens.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace
{
// A program started by the helper, ended with it.
struct TwoGrabChild
{
    pid_t pid = -1;
    int input = -1;
    int output = -1;
    std::string text;

    // Reads what the program wrote so far, without waiting.
    void ReadOutput()
    {
        char chunk[4096];
        while (output >= 0) {
            pollfd ready{output, POLLIN, 0};
            if (::poll(&ready, 1, 0) <= 0)
                return;
            const ssize_t read = ::read(output, chunk, sizeof chunk);
            if (read <= 0) {
                ::close(output);
                output = -1;
                return;
            }
            text.append(chunk, static_cast<std::size_t>(read));
        }
    }

    void CloseInput()
    {
        if (input >= 0)
            ::close(input);
        input = -1;
    }

    // Whether the program ended within the time.
    bool WaitForExit(int milliseconds)
    {
        int status = 0;
        for (int waited = 0; pid > 0 && waited < milliseconds; waited += 50) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return true;
            }
            QThread::msleep(50);
        }
        return pid <= 0;
    }

    void Stop()
    {
        CloseInput();
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int status = 0;
            for (int waited = 0; waited < 100 && ::waitpid(pid, &status, WNOHANG) == 0; ++waited)
                QThread::msleep(50);
            if (::waitpid(pid, &status, WNOHANG) == 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
            }
        }
        pid = -1;
        if (output >= 0)
            ::close(output);
        output = -1;
    }
};

std::vector<TwoGrabChild*> g_children;

// Starts the program with the settings ("NAME=value") in place of the
// helper's own values of those names; the graphics platform, the display
// and the user's folders are always the caller's to give. With pipes the
// program's input and output are the helper's to write and read.
bool TwoGrabStart(TwoGrabChild& child, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& settings, bool pipes, int keep = -1, int keepAs = -1)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        bool kept = text.rfind("QT_QPA_PLATFORM=", 0) != 0 && text.rfind("DISPLAY=", 0) != 0 &&
                    text.rfind("XDG_", 0) != 0 && text.rfind("XAUTHORITY=", 0) != 0;
        for (const std::string& setting : settings)
            kept = kept && text.rfind(setting.substr(0, setting.find('=') + 1), 0) != 0;
        if (kept)
            environment.push_back(text);
    }
    environment.insert(environment.end(), settings.begin(), settings.end());
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = arguments;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    if (pipes && (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0))
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (pipes) {
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (keep >= 0)
        posix_spawn_file_actions_adddup2(&actions, keep, keepAs);
    // posix_spawnp: the virtual X server is found on the path.
    const int failed = ::posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (pipes) {
        ::close(input[0]);
        ::close(output[1]);
        child.input = input[1];
        child.output = output[0];
    }
    if (failed != 0) {
        child.pid = -1;
        return false;
    }
    g_children.push_back(&child);
    return true;
}

void TwoGrabStopAll()
{
    // The programs first, their screens last.
    for (auto child = g_children.rbegin(); child != g_children.rend(); ++child)
        (*child)->Stop();
    g_children.clear();
}

// A virtual X server of the size on a display number it chooses itself:
// ":N", or empty when it did not start.
std::string TwoGrabStartScreen(TwoGrabChild& server, int width, int height)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return {};
    const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const bool started = TwoGrabStart(
        server, {"Xvfb", "-displayfd", "3", "-screen", "0", size, "-nolisten", "tcp", "-ac", "-noreset"}, {}, false,
        pipe[1], 3);
    ::close(pipe[1]);
    std::string number;
    for (int waited = 0; started && waited < 100; ++waited) {
        pollfd ready{pipe[0], POLLIN, 100};
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        char chunk[32];
        const ssize_t read = ::read(pipe[0], chunk, sizeof chunk);
        if (read <= 0)
            break;
        number.append(chunk, static_cast<std::size_t>(read));
        if (number.find('\n') != std::string::npos)
            break;
    }
    ::close(pipe[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
        number.pop_back();
    return number.empty() ? std::string() : ":" + number;
}

// A port nobody listens on now.
int TwoGrabFreePort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(socket);
    return port;
}

// One player's screen: the clicks and keys, the pictures, the windows.
struct TwoGrabScreen
{
    xgrab::XInput input;
    xgrab::XScreen screen;

    bool Open(const std::string& name) { return input.Load(name.c_str()) && screen.Load(input.display); }

    // Looks every 200 ms until the test holds or the time is up.
    bool WaitFor(int milliseconds, const std::function<bool()>& test) const
    {
        for (int waited = 0; waited < milliseconds; waited += 200) {
            if (test())
                return true;
            QThread::msleep(200);
        }
        return test();
    }

    // The topmost window with the title, once shown.
    QRect WaitForWindow(int milliseconds, const std::string& title) const
    {
        QRect found;
        WaitFor(milliseconds, [&] {
            found = screen.Find(title);
            return !found.isEmpty();
        });
        return found;
    }

    bool Save(const std::string& prefix, const char* name) const
    {
        const QImage picture = screen.Grab();
        return !picture.isNull() && picture.save(QString::fromStdString(prefix + name), "PNG");
    }
};

// The first entry of the scenario chooser: its entries are written in
// (20, 20, 20) on the list's white.
QPoint TwoGrabFirstEntry(const QImage& picture, const QRect& chooser)
{
    const QRect inside = chooser.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left() + 3; x <= inside.right(); ++x)
            if (picture.pixel(x, y) == qRgb(20, 20, 20) && picture.pixel(x - 3, y) == qRgb(255, 255, 255))
                return QPoint(x + 2, y + 3);
    return QPoint(-1, -1);
}

// The left edge of the set-up dialog's right column: that of the chat's
// white history, the first long run of white across the dialog's middle.
int TwoGrabRightColumn(const QImage& picture, const QRect& dialog)
{
    const int y = dialog.center().y();
    int run = 0;
    for (int x = dialog.left(); x <= dialog.right() && x < picture.width(); ++x) {
        run = picture.pixel(x, y) == qRgb(255, 255, 255) ? run + 1 : 0;
        if (run == 40)
            return x - 39;
    }
    return -1;
}

// Where the first message over the map shows: its lines begin 300 pixels
// in, at the map's top, left of the orders palette.
QRect TwoGrabMessageBand(const QImage&)
{
    return QRect(300, 0, 250, 30);
}

int TwoGrabFail(const std::string& prefix, const TwoGrabScreen& host, const TwoGrabScreen* joiner, int code)
{
    host.Save(prefix, "-failed-host.png");
    if (joiner != nullptr)
        joiner->Save(prefix, "-failed-joiner.png");
    TwoGrabStopAll();
    return code;
}

// The game's window shows on the screen.
bool TwoGrabShowsGame(const TwoGrabScreen& player)
{
    const QImage picture = player.screen.Grab();
    return !picture.isNull() && xgrab::ShowsGame(picture);
}

// Opens the chat line over the map, types the text and, when asked, sends it.
void TwoGrabChat(TwoGrabScreen& player, const std::string& text, bool send)
{
    const QImage picture = player.screen.Grab();
    // A click on open ground near the map's bottom left corner gives the
    // game's window the keyboard.
    player.input.Click(QPoint(240, picture.height() - 150));
    QThread::msleep(400);
    player.input.Press(0xFF0D, false);
    QThread::msleep(300);
    player.input.Type(text);
    QThread::msleep(300);
    if (send)
        player.input.Press(0xFF0D, false);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 8)
        return 2;
    const std::string prefix = argv[1];
    const int limit = std::atoi(argv[2]) * 1000;
    const int width = std::atoi(argv[3]);
    const int height = std::atoi(argv[4]);
    const std::string folder = argv[5];
    const std::string program = argv[6];
    const std::string headless = argv[7];
    const auto home = [&folder](const char* who) {
        const std::string root = folder + "/" + who;
        return std::vector<std::string>{"XDG_DATA_HOME=" + root + "/data", "XDG_CONFIG_HOME=" + root + "/config",
                                        "XDG_RUNTIME_DIR=" + root};
    };
    const auto onScreen = [&home](const char* who, const std::string& display) {
        std::vector<std::string> settings = home(who);
        settings.push_back("DISPLAY=" + display);
        settings.push_back("QT_QPA_PLATFORM=xcb");
        return settings;
    };

    TwoGrabChild hostServer;
    TwoGrabChild joinerServer;
    const std::string hostDisplay = TwoGrabStartScreen(hostServer, width, height);
    const std::string joinerDisplay = TwoGrabStartScreen(joinerServer, width, height);
    TwoGrabScreen host;
    TwoGrabScreen joiner;
    if (hostDisplay.empty() || joinerDisplay.empty() || !host.Open(hostDisplay) || !joiner.Open(joinerDisplay)) {
        TwoGrabStopAll();
        return 3;
    }
    const int port = TwoGrabFreePort();
    if (port <= 0) {
        TwoGrabStopAll();
        return 3;
    }

    // Anna hosts: the host's dialog shows her login name; she types her own.
    TwoGrabChild hostProgram;
    if (!TwoGrabStart(hostProgram, {program, "/server", "/port", std::to_string(port), "/resolution", "debug"},
                      onScreen("host", hostDisplay), false))
        return TwoGrabFail(prefix, host, nullptr, 4);
    if (host.WaitForWindow(limit, "Host a Game").isEmpty())
        return TwoGrabFail(prefix, host, nullptr, 5);
    QThread::msleep(500);
    host.input.Press('a', true);
    host.input.Type("Anna");
    host.input.Press(0xFF0D, false);
    QRect setup = host.WaitForWindow(limit, "Two-Player Game Set-Up");
    if (setup.isEmpty())
        return TwoGrabFail(prefix, host, nullptr, 6);
    QThread::msleep(800);
    if (!host.Save(prefix, "-host-waiting.png"))
        return TwoGrabFail(prefix, host, nullptr, 7);

    // Ben logs on from the headless program and says hello; Anna answers
    // in the set-up dialog's chat line.
    TwoGrabChild chatter;
    if (!TwoGrabStart(chatter, {headless, "--join", "127.0.0.1:" + std::to_string(port), "--name", "Ben"},
                      home("chatter"), true))
        return TwoGrabFail(prefix, host, nullptr, 8);
    const auto chatterSaw = [&chatter](const std::string& text) {
        chatter.ReadOutput();
        return chatter.text.find(text) != std::string::npos;
    };
    if (!host.WaitFor(limit, [&] { return chatterSaw("Anna"); }))
        return TwoGrabFail(prefix, host, nullptr, 9);
    const std::string hello = "Hello Anna, ready when you are\n";
    if (::write(chatter.input, hello.data(), hello.size()) != static_cast<ssize_t>(hello.size()))
        return TwoGrabFail(prefix, host, nullptr, 10);
    if (!host.WaitFor(limit, [&] { return chatterSaw("Hello Anna"); }))
        return TwoGrabFail(prefix, host, nullptr, 11);
    // The chat entry stands above the status text, right of the middle.
    setup = host.screen.Find("Two-Player Game Set-Up");
    host.input.Click(setup.topLeft() + QPoint(setup.width() * 3 / 4, setup.height() - 127));
    QThread::msleep(300);
    host.input.Type("Hello Ben");
    host.input.Press(0xFF0D, false);
    if (!host.WaitFor(limit, [&] { return chatterSaw("Hello Ben"); }))
        return TwoGrabFail(prefix, host, nullptr, 12);
    QThread::msleep(600);
    if (!host.Save(prefix, "-host-chat.png"))
        return TwoGrabFail(prefix, host, nullptr, 13);
    // The end of its input makes the headless program leave.
    chatter.CloseInput();
    chatter.WaitForExit(5000);
    chatter.Stop();

    // Ben joins from the windowed program on his own screen.
    TwoGrabChild joinerProgram;
    if (!TwoGrabStart(joinerProgram,
                      {program, "/connect", "127.0.0.1", "/port", std::to_string(port), "/resolution", "debug"},
                      onScreen("joiner", joinerDisplay), false))
        return TwoGrabFail(prefix, host, &joiner, 14);
    if (joiner.WaitForWindow(limit, "Join a Game").isEmpty())
        return TwoGrabFail(prefix, host, &joiner, 15);
    QThread::msleep(500);
    joiner.input.Press('a', true);
    joiner.input.Type("Ben");
    joiner.input.Press(0xFF0D, false);
    if (joiner.WaitForWindow(limit, "Two-Player Game Set-Up").isEmpty())
        return TwoGrabFail(prefix, host, &joiner, 16);

    // Anna chooses the first scenario ("Choose Scenario" heads the right
    // column under the two players) and, once both hold it, begins.
    QThread::msleep(800);
    setup = host.screen.Find("Two-Player Game Set-Up");
    const int column = TwoGrabRightColumn(host.screen.Grab(), setup);
    if (column < 0)
        return TwoGrabFail(prefix, host, &joiner, 17);
    host.input.Click(QPoint(column + 54, setup.top() + 118));
    const QRect chooser = host.WaitForWindow(limit, "Choose a Scenario");
    if (chooser.isEmpty())
        return TwoGrabFail(prefix, host, &joiner, 17);
    QPoint entry(-1, -1);
    if (!host.WaitFor(limit, [&] {
            entry = TwoGrabFirstEntry(host.screen.Grab(), chooser);
            return entry.x() >= 0;
        }))
        return TwoGrabFail(prefix, host, &joiner, 18);
    host.input.Click(entry);
    QThread::msleep(300);
    host.input.Press(0xFF0D, false);
    if (!host.WaitFor(limit, [&] { return host.screen.Find("Choose a Scenario").isEmpty(); }))
        return TwoGrabFail(prefix, host, &joiner, 19);
    // The file goes to the joiner, whose dialog then shows the scenario's
    // title in dark letters at the head of its left half.
    const QRect joinerSetup = joiner.screen.Find("Two-Player Game Set-Up");
    const QRect title(joinerSetup.left() + 11, joinerSetup.top() + 20, joinerSetup.width() / 3, 130);
    if (!joiner.WaitFor(limit, [&] {
            const QImage now = joiner.screen.Grab();
            for (int y = title.top(); y <= title.bottom(); ++y)
                for (int x = title.left(); x <= title.right(); ++x)
                    if (qGray(now.pixel(x, y)) < 60)
                        return true;
            return false;
        }))
        return TwoGrabFail(prefix, host, &joiner, 20);
    QThread::msleep(500);
    if (!joiner.Save(prefix, "-joiner-setup.png") || !host.Save(prefix, "-host-setup.png"))
        return TwoGrabFail(prefix, host, &joiner, 20);
    // Begin Game, at the bottom right, takes once the joiner's machine has
    // said it holds the file: clicked again until the dialog goes.
    if (!host.WaitFor(limit, [&] {
            // The dialog grows with the longer names of the sides.
            const QRect now = host.screen.Find("Two-Player Game Set-Up");
            if (now.isEmpty())
                return true;
            host.input.Click(now.topLeft() + QPoint(now.width() - 139, now.height() - 23));
            QThread::msleep(800);
            return false;
        }))
        return TwoGrabFail(prefix, host, &joiner, 26);

    // Each game's window opens, then asks for a game password; neither
    // player sets one (Escape).
    for (TwoGrabScreen* player : {&host, &joiner}) {
        if (player->WaitForWindow(limit, "Game Password").isEmpty())
            return TwoGrabFail(prefix, host, &joiner, 21);
        if (!player->WaitFor(limit, [player] {
                if (player->screen.Find("Game Password").isEmpty())
                    return true;
                player->input.Press(0xFF1B, false);
                QThread::msleep(300);
                return false;
            }))
            return TwoGrabFail(prefix, host, &joiner, 21);
        if (!player->WaitFor(limit, [player] { return TwoGrabShowsGame(*player); }))
            return TwoGrabFail(prefix, host, &joiner, 21);
    }
    QThread::msleep(1000);

    // Anna's line comes over Ben's map, where he types his answer.
    const QImage before = joiner.screen.Grab();
    TwoGrabChat(host, "Hold the bridge until dusk", true);
    if (!joiner.WaitFor(limit, [&] {
            const QImage now = joiner.screen.Grab();
            return now.copy(TwoGrabMessageBand(now)) != before.copy(TwoGrabMessageBand(before));
        }))
        return TwoGrabFail(prefix, host, &joiner, 22);
    TwoGrabChat(joiner, "On my way", false);
    QThread::msleep(500);
    if (!joiner.Save(prefix, "-joiner-game.png"))
        return TwoGrabFail(prefix, host, &joiner, 23);
    const QImage hostBefore = host.screen.Grab();
    joiner.input.Press(0xFF0D, false);
    if (!host.WaitFor(limit, [&] {
            const QImage now = host.screen.Grab();
            return now.copy(TwoGrabMessageBand(now)) != hostBefore.copy(TwoGrabMessageBand(hostBefore));
        }))
        return TwoGrabFail(prefix, host, &joiner, 24);
    TwoGrabChat(host, "Good", false);
    QThread::msleep(500);
    if (!host.Save(prefix, "-host-game.png"))
        return TwoGrabFail(prefix, host, &joiner, 25);
    TwoGrabStopAll();
    return 0;
}
