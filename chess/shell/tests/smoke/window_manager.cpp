// "windowed-under-wm": the window mode under a window manager, Debian's openbox, which the run
// starts with room kept free at the screen's foot, as a panel keeps it. On the 2D board
// "Windowed" is pressed on, the window maximised and restored, off and on again: each time the
// main window with the frame around it lies inside the screen's work area, and "Exit" wholly
// in it. "Exit" and "Yes" then end the program.
#include "scenarios.h"

#include <X11/Xatom.h>

#include <sstream>
#include <utility>

namespace smoke {

namespace {

// What the window manager keeps free at the screen's foot.
constexpr int PanelRoom = 40;
constexpr int ExitWidth = 146, ExitHeight = 30;

// The main window's client area on the screen and where its controls are.
struct Placed {
    Layout L;
    QPoint origin;
    QPoint At(QPoint P) const { return P + origin; }
};

Placed PlaceOf(Window W) {
    const QRect client = Geometry(W);
    return {Layout(client.size()), client.topLeft()};
}

QRect ExitRect(const Placed& P) {
    return {P.At({P.L.width - SidePanelWidth + 10, P.L.height - 8 - ExitHeight}),
            QSize(ExitWidth, ExitHeight)};
}

std::string Describe(const QRect& R) {
    std::ostringstream text;
    text << R.x() << "," << R.y() << " " << R.width() << "x" << R.height();
    return text.str();
}

// The first four numbers of a root window property of cardinals, or an empty rectangle.
QRect RootRect(const char* Property) {
    const Atom atom = XInternAtom(display, Property, True);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    QRect rect;
    if (atom != None &&
        XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 4, False, XA_CARDINAL, &type,
                           &format, &items, &after, &data) == Success &&
        data != nullptr) {
        const auto* value = reinterpret_cast<const long*>(data);
        if (items == 4)
            rect = QRect(static_cast<int>(value[0]), static_cast<int>(value[1]), static_cast<int>(value[2]),
                         static_cast<int>(value[3]));
        XFree(data);
    }
    return rect;
}

QRect WorkArea() {
    return RootRect("_NET_WORKAREA");
}

// The window manager's frame around a client window: its ancestor below the root.
Window FrameOf(Window Client) {
    Window window = Client;
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return window;
        if (children != nullptr)
            XFree(children);
        if (parent == root || parent == 0)
            return window;
        window = parent;
    }
}

void StartWindowManager() {
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME") + "/openbox-rc.xml";
    QFile file(config);
    const QByteArray text = "<?xml version=\"1.0\"?>\n"
                            "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                            "  <margins><top>0</top><bottom>" +
                            QByteArray::number(PanelRoom) +
                            "</bottom><left>0</left><right>0</right></margins>\n"
                            "</openbox_config>\n";
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        Fail("cannot write the window manager's settings");
    file.close();
    // Ends with the driver (its parent) or the display.
    auto* manager = new QProcess(QCoreApplication::instance());
    manager->setProcessChannelMode(QProcess::ForwardedChannels);
    manager->start("openbox", {"--config-file", config});
    if (!manager->waitForStarted(5000))
        Fail("openbox did not start: scripts/install-deps.sh installs it");
    const int screenHeight = QGuiApplication::primaryScreen()->size().height();
    WaitUntil([&] { return WorkArea().height() == screenHeight - PanelRoom; }, 10000,
              "openbox told no work area that keeps the panel's room free");
}

// The options panel's "OK" in the window Now, where the panel shows in a window of that size,
// centred anew; a null point while it does not show there.
QPoint ShownOptionsOk(const Placed& Now) {
    const QPoint ok = Now.At(OptionsOk(Now.L));
    return qGray(GrabScreen().pixel(ok - QPoint(30, 0))) > 150 ? ok : QPoint();
}

// The main window with its frame, and its "Exit", inside the work area: a fault names what is
// not.
void CheckInsideWorkArea(Window Main, const std::string& When) {
    const QRect area = WorkArea();
    const QRect frame = Geometry(FrameOf(Main));
    const QRect exit = ExitRect(PlaceOf(Main));
    if (!area.contains(frame))
        Fault(When + ": the window's frame " + Describe(frame) + " leaves the work area " + Describe(area));
    if (!area.contains(exit))
        Fault(When + ": \"Exit\" " + Describe(exit) + " leaves the work area " + Describe(area));
}

// "Windowed" pressed in the options: waits until the main window shows the options panel, framed or not as
// the mode asks and with the frame inside the work area, then closes the options.
Window SwitchWindowed(QProcess& Game, bool On, const std::string& When) {
    const Placed old = PlaceOf(MainWindowOf(Game));
    if (!ClickAndWaitAt(old.At(OptionsButton(old.L)), old.At(OptionsOk(old.L))))
        Fail(When + ": \"Options\" opened no panel");
    ClickAt(old.At(WindowedSwitch(old.L)));
    // Windowed inside the work area; full screen over the whole screen, panels and all, as ever.
    const QRect area = On ? WorkArea() : QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->size());
    Window now = 0;
    QPoint ok;
    QRect seen; // the frame at the poll before: a window still being fitted moves its panel
    const bool settled = PollUntil(
        [&] {
            if (WindowsOf(Game.processId()).empty())
                return false;
            now = MainWindowOf(Game);
            const bool framed = Geometry(FrameOf(now)) != Geometry(now);
            ok = ShownOptionsOk(PlaceOf(now));
            const QRect frame = Geometry(FrameOf(now));
            const bool still = frame == std::exchange(seen, frame);
            return still && framed == On && (On ? area.contains(frame) : frame == area) && !ok.isNull();
        },
        15000);
    if (!settled)
        Fail(When + ": the window did not show the options " +
             (On ? "framed inside the work area " : "unframed over the screen ") + Describe(area) +
             (now != 0 ? "; its frame: " + Describe(Geometry(FrameOf(now))) : ""));
    Shot(When);
    if (On)
        CheckInsideWorkArea(now, When);
    if (!ClickAndWaitAt(ok, ok))
        Fail(When + ": \"OK\" did not close the options panel");
    return now;
}

// The player's maximise button, as the window manager gets it.
void Maximise(Window Main, bool On) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Main;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = On ? 1 : 0;
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 1; // a program's request
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XSync(display, False);
}

void MaximiseAndRestore(Window Main) {
    const QRect restored = Geometry(Main);
    const QRect area = WorkArea();
    Maximise(Main, true);
    if (!PollUntil([&] { return Geometry(FrameOf(Main)) == area; }, 10000))
        Fail("maximised, the frame " + Describe(Geometry(FrameOf(Main))) + " does not fill the work area " +
             Describe(area));
    CheckInsideWorkArea(Main, "maximised");
    Maximise(Main, false);
    if (!PollUntil([&] { return Geometry(Main) == restored; }, 10000))
        Fail("restored, the window " + Describe(Geometry(Main)) + " is not where it was, " +
             Describe(restored));
    CheckInsideWorkArea(Main, "restored");
}

} // namespace

void PrepareWindowManager(int) {
    WriteSettings("[General]\nEnvironment=0\n");
    // Windows come and go while the driver looks at them.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    StartWindowManager();
}

void RunWindowManager(const Layout& L, QProcess& Game, int) {
    const Placed full = PlaceOf(MainWindowOf(Game));
    if (full.origin != QPoint(0, 0))
        Fail("full screen, the main window stands at " + Describe(Geometry(MainWindowOf(Game))));
    WaitFor2DBoard(full.L);
    const Window windowed = SwitchWindowed(Game, true, "windowed-under-wm");
    MaximiseAndRestore(windowed);
    SwitchWindowed(Game, false, "full-screen-under-wm");
    const Placed again = PlaceOf(SwitchWindowed(Game, true, "windowed-again-under-wm"));
    const QPoint exit = ExitRect(again).center();
    if (!ClickAndWaitAt(exit, L.YesButton()))
        Fail("\"Exit\" of the window asked no question");
    AnswerYes(L);
    RequireCleanEnd(Game, 20000, "\"Yes\" after \"Exit\" of the window");
}

} // namespace smoke
