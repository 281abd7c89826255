// The Qt side of windowed controls: the widget the framework paints, and the translation
// of Qt's input, focus and window events into the framework's messages.
#pragma once

#include <QWidget>

namespace vcl {

class TWinControl;

// Paints its control's surface (filled by WM_ERASEBKGND and WM_PAINT) and passes input on.
class ControlWidget : public QWidget {
public:
    ControlWidget(TWinControl* Control, QWidget* Parent);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    TWinControl* control_;
};

// Watches a control's widget (the framework's or a wrapped Qt widget) and turns its events
// into messages for the control's WindowProc. Answers whether the event was consumed.
// Another object that shows a control's client area (a QWindow embedded in it, as the 3D
// view's is) gets the same treatment: install a translator made with it as Source.
class MessageTranslator : public QObject {
public:
    MessageTranslator(TWinControl* Control, QObject* Parent, QObject* Source = nullptr)
        : QObject(Parent), control_(Control), source_(Source) {}
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool Mouse(QObject* Watched, QEvent* Event);
    bool Key(QEvent* Event);
    // Qt asks for the tooltip: the control under the pointer gets CM_HINTSHOW first.
    bool ToolTip(QEvent* Event);
    // WM_NCHITTEST answers other than HTCLIENT: HTCAPTION drags the control, the border
    // codes size it, as the window system does for such answers. True when it took the event.
    bool NonClient(QMouseEvent* Event);

    struct Drag {
        intptr_t code = 0;
        QPoint start;
        int left = 0, top = 0, width = 0, height = 0;
    };
    TWinControl* control_;
    QObject* source_;
    Drag drag_;
};

// A window for a Qt widget that outlives its control's window (so its content survives
// RecreateWnd): the frame holds Child filling it. ReleaseHosted takes Child out again
// before the frame is destroyed.
QWidget* HostWidget(QWidget* Parent, QWidget* Child);
void ReleaseHosted(QWidget* Child);

// The control a widget belongs to, or nullptr.
TWinControl* ControlOfWidget(const QWidget* Widget);
void SetControlOfWidget(QWidget* Widget, TWinControl* Control);

} // namespace vcl
