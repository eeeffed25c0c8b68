// How long a window keeps a click waiting: the milliseconds from a change
// until a timer posted just before it fires, which happens only once the
// change is done and the layouts and paints it left pending have run.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

inline qint64 AnswerMs(const std::function<void()> &change = {})
{
    QElapsedTimer clock;
    clock.start();
    qint64 ms = -1;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        ms = clock.elapsed();
        loop.quit();
    });
    if (change)
        change();
    loop.exec();
    return ms;
}
