// An event of the main window and its listeners, connected once at start-up
// and run in the order connected.
#pragma once

#include <functional>
#include <vector>

template <class... Args>
struct Announcement {
    struct Listener {
        const char *name;
        std::function<void(Args...)> run;
    };
    std::vector<Listener> listeners;
    void connect(const char *name, std::function<void(Args...)> run) { listeners.push_back({name, std::move(run)}); }
    void operator()(Args... args) const
    {
        for (const Listener &l : listeners)
            l.run(args...);
    }
};
