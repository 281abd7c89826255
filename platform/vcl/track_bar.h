// Track bar: a slider with a range and a position.
#pragma once

#include "vcl/ext_ctrls.h"
#include "vcl/std_ctrls.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSlider;

namespace vcl {

enum class TTrackBarOrientation { trHorizontal, trVertical };

class TTrackBar : public TWinControl {
public:
    explicit TTrackBar(TComponent* AOwner);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    void SetMin(int Value) { SetRange(Value, std::max(Value, max_)); }
    void SetMax(int Value) { SetRange(std::min(min_, Value), Value); }
    void SetRange(int Min, int Max);
    // Clamped to Min..Max; fires OnChange when it moves.
    void SetPosition(int Value);
    int Frequency = 1;
    TTrackBarOrientation Orientation = TTrackBarOrientation::trHorizontal;
    TNotifyEvent OnChange;

protected:
    QWidget* CreateWidget(QWidget* Parent, const TCreateParams& Params) override;

private:
    QSlider* Slider() const;
    int min_ = 0, max_ = 10, position_ = 0;
};

} // namespace vcl
