#include <QTimer>

#include "Exceptions.h"
#include "ExtCtrls.h"

TTimer::TTimer(TComponent* owner) : TComponent(owner), timer_(std::make_unique<QTimer>()) {
    // Qt's timers already drop periods missed while the loop was held: after a long handler the
    // next tick comes once, then the rhythm goes on from there.
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] {
        if (OnTimer)
            RunHandler([this] { OnTimer(this); });
    });
    Update();
}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Update();
}

void TTimer::SetInterval(unsigned milliseconds) {
    if (milliseconds == interval_)
        return;
    interval_ = milliseconds;
    timer_->stop();
    Update();
}

void TTimer::Update() {
    if (enabled_ && interval_ > 0) {
        if (!timer_->isActive())
            timer_->start(static_cast<int>(std::min<unsigned>(interval_, 0x7FFFFFFF)));
    } else {
        timer_->stop();
    }
}
