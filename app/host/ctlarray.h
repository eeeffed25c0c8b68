// A control array: controls of one kind addressed by index, as txtNT(3).
#pragma once

#include <array>
#include <stdexcept>
#include <string>

template <class T, int N>
class CtlArray {
public:
    CtlArray() { m_items.fill(nullptr); }
    // The control of that index; an index outside the array or a control
    // not created is a programming error.
    T *operator()(int i) const
    {
        T *t = m_items.at(static_cast<size_t>(i));
        if (!t)
            throw std::out_of_range("control index " + std::to_string(i) + " not loaded");
        return t;
    }
    T *&slot(int i) { return m_items.at(static_cast<size_t>(i)); }
    bool loaded(int i) const { return i >= 0 && i < N && m_items[static_cast<size_t>(i)]; }
    static constexpr int size() { return N; }

private:
    std::array<T *, N> m_items;
};
