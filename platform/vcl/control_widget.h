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
class MessageTranslator : public QObject {
public:
    MessageTranslator(TWinControl* Control, QObject* Parent) : QObject(Parent), control_(Control) {}
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool Mouse(QEvent* Event);
    bool Key(QEvent* Event);
    TWinControl* control_;
};

// The control a widget belongs to, or nullptr.
TWinControl* ControlOfWidget(const QWidget* Widget);
void SetControlOfWidget(QWidget* Widget, TWinControl* Control);

} // namespace vcl
