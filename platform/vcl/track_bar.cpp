/*
 * Keeps range and position in the object and mirrors them in a QSlider while one exists, with
 * SetPosition as the single place that reports a change.
 */
#include "vcl/track_bar.h"

#include "vcl/control_widget.h"
#include "vcl/gdi.h"

#include <QSignalBlocker>
#include <QSlider>

namespace vcl {

// ---- TTrackBar ----

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner) {
    DialogCode = DLGC_WANTARROWS;
    SetBounds(0, 0, 150, 45);
    SetTabStop(true);
}

QSlider* TTrackBar::Slider() const {
    return dynamic_cast<QSlider*>(Widget());
}

QWidget* TTrackBar::CreateWidget(QWidget* Parent, const TCreateParams&) {
    auto* slider = new QSlider(
        Orientation == TTrackBarOrientation::trHorizontal ? Qt::Horizontal : Qt::Vertical, Parent);
    slider->setFocusPolicy(Qt::NoFocus);
    slider->setRange(min_, max_);
    slider->setValue(position_);
    slider->setTickInterval(Frequency);
    slider->setTickPosition(QSlider::TicksBelow);
    // Connected after the initial values are set, so creating the widget fires no OnChange.
    QObject::connect(slider, &QSlider::valueChanged, [this](int v) { SetPosition(v); });
    return slider;
}

void TTrackBar::SetRange(int Min, int Max) {
    min_ = Min;
    // std::clamp needs min_ <= max_, so SetRange(5, 2) becomes 5..5.
    max_ = std::max(Min, Max);
    if (QSlider* slider = Slider()) {
        const QSignalBlocker quiet(slider);
        slider->setRange(min_, max_);
    }
    SetPosition(position_);
}

void TTrackBar::SetPosition(int Value) {
    Value = std::clamp(Value, min_, max_);
    // When the user drags from 3 to 7 the slider already holds 7, so only position_ and OnChange
    // follow.
    if (QSlider* slider = Slider(); slider != nullptr && slider->value() != Value) {
        const QSignalBlocker quiet(slider);
        slider->setValue(Value);
    }
    if (Value == position_)
        return;
    position_ = Value;
    if (OnChange)
        OnChange(this);
}

} // namespace vcl
