// The guard of the flag an edit, a command or a search holds.
#pragma once

// Keeps a second edit from starting while one is under way: trial values may
// sit in the boxes while a frame or a search yields to pending messages.
class EditBusyScope {
public:
    explicit EditBusyScope(bool &flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~EditBusyScope() { m_flag = m_was; }
    EditBusyScope(const EditBusyScope &) = delete;
    EditBusyScope &operator=(const EditBusyScope &) = delete;

private:
    bool &m_flag;
    bool m_was;
};
