// The row of a command table whose key field matches, or nullptr.
#pragma once

namespace tw::commands {

template <class Table, class Row, class Field, class Key>
const Row *FindRow(const Table &table, Field Row::*field, const Key &key)
{
    for (const Row &row : table)
        if (row.*field == key)
            return &row;
    return nullptr;
}

} // namespace tw::commands
