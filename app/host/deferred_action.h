// An action that a group of steps asks for many times and that runs once,
// when the outermost group ends: the main window's refresh after a layout
// change, which every box's new number format would otherwise repeat.
#pragma once

#include <exception>
#include <functional>
#include <utility>

namespace tw::design {

class DeferredAction {
public:
    explicit DeferredAction(std::function<void()> action = {}) : m_action(std::move(action)) {}
    void setAction(std::function<void()> action) { m_action = std::move(action); }

    // Runs the action now, or once at the end of the open group.
    void request()
    {
        if (m_depth > 0)
            m_pending = true;
        else if (m_action)
            m_action();
    }
    bool grouping() const { return m_depth > 0; }

    class Group {
    public:
        explicit Group(DeferredAction &a) : m_a(&a), m_exceptions(std::uncaught_exceptions()) { ++m_a->m_depth; }
        Group(const Group &) = delete;
        Group &operator=(const Group &) = delete;
        ~Group()
        {
            if (--m_a->m_depth > 0 || !m_a->m_pending)
                return;
            m_a->m_pending = false;
            // A group left by an exception does not run the action.
            if (std::uncaught_exceptions() == m_exceptions && m_a->m_action)
                m_a->m_action();
        }

    private:
        DeferredAction *m_a;
        int m_exceptions;
    };

private:
    std::function<void()> m_action;
    int m_depth = 0;
    bool m_pending = false;
};

} // namespace tw::design
