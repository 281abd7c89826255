// Controls and input helpers for the tests of windowed and windowless controls.
#pragma once

#include "vcl/forms.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <string>
#include <vector>

namespace vcl::testing_helpers {

// A windowless control that fills itself with one colour.
class Swatch : public TGraphicControl {
public:
    Swatch(TComponent* owner, TWinControl* parent, TRect bounds, TColor colour) : TGraphicControl(owner) {
        SetParent(parent);
        SetBoundsRect(bounds);
        SetColor(colour);
    }

protected:
    void Paint() override {
        Canvas()->Brush()->SetColor(Color());
        Canvas()->FillRect(ClientRect());
    }
};

// A windowed control that fills itself with one colour.
class Pane : public TCustomControl {
public:
    Pane(TComponent* owner, TWinControl* parent, TRect bounds, TColor colour) : TCustomControl(owner) {
        SetParent(parent);
        SetBoundsRect(bounds);
        SetColor(colour);
    }
    using TWinControl::TabStop;

protected:
    void Paint() override {
        Canvas()->Brush()->SetColor(Color());
        Canvas()->FillRect(ClientRect());
    }
};

// Records the numbers of the messages a control receives, then lets them through.
class MessageLog {
public:
    MessageLog(TControl* control, std::vector<UINT> wanted) : wanted_(std::move(wanted)) {
        previous_ = control->WindowProc;
        control->WindowProc = [this](TMessage& m) {
            for (UINT w : wanted_)
                if (w == m.Msg)
                    messages.push_back(m.Msg);
            previous_(m);
        };
    }
    std::vector<UINT> messages;

private:
    std::vector<UINT> wanted_;
    TWndMethod previous_;
};

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton,
                      Qt::MouseButtons buttons = Qt::NoButton) {
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

inline TColor PixelAt(const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    return static_cast<TColor>(RGB(qRed(c), qGreen(c), qBlue(c)));
}

} // namespace vcl::testing_helpers
