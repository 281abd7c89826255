#include "vcl/held_input.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

namespace vcl {

namespace {

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;
    default:
        return false;
    }
}

// Sees every event of the application first; keeps a copy of each input event and its
// receiver while input is held.
class TInputHolder : public QObject {
public:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (!IsUserInput(Event->type()) || QApplication::activeModalWidget() != nullptr)
            return false;
        held_.emplace_back(QPointer<QObject>(Watched), std::unique_ptr<QEvent>(Event->clone()));
        return true;
    }

    // Hands the held events back to their receivers (those still alive), in their order.
    void Release() {
        std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held;
        held.swap(held_);
        for (auto& [receiver, event] : held)
            if (receiver)
                QCoreApplication::postEvent(receiver, event.release());
    }

private:
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
};

int holds = 0;
TInputHolder* holder = nullptr;

} // namespace

THeldInput::THeldInput() {
    // Without an application object no input can arrive.
    if (holds++ > 0 || QCoreApplication::instance() == nullptr)
        return;
    holder = new TInputHolder;
    qApp->installEventFilter(holder);
}

THeldInput::~THeldInput() {
    if (--holds > 0 || holder == nullptr)
        return;
    qApp->removeEventFilter(holder);
    holder->Release();
    delete holder;
    holder = nullptr;
}

bool InputHeld() {
    return holds > 0;
}

} // namespace vcl
