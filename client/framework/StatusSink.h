#pragma once

#include <QString>

// The status box and the sound cue as the layers below the shell see them. Callable from any
// thread: a call hands over a copy of its text and does not wait; texts are shown in call order.
class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void ShowStatus(const QString& text, bool scroll) = 0;
    virtual void ShowStatusId(int id) = 0;
    // Kind 1: the default sound; kind 0: the question sound; any other kind: none.
    virtual void PlayCue(int kind) = 0;
};
