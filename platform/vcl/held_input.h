// THeldInput: while one lives, the user's keys, clicks, mouse moves and wheel turns wait
// instead of reaching the program's windows; when the last one ends they are handled in
// the order they came. A program that must show something for a moment without taking
// input (and without refusing it) pumps its messages inside one: painting, timers and
// messages between threads go on. Input meant for a modal dialog is never held.
// Main thread only.
#pragma once

namespace vcl {

class THeldInput {
public:
    THeldInput();
    ~THeldInput();
    THeldInput(const THeldInput&) = delete;
    THeldInput& operator=(const THeldInput&) = delete;
};

// True while a THeldInput lives.
bool InputHeld();

} // namespace vcl
