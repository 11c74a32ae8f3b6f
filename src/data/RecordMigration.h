#pragma once
// Files written by older data versions are brought to the current meaning of their values by a table
// of steps, one row per version bound: a row applies when the file's version is below its bound, rows
// run in table order, each on the values the earlier ones left. A row type has `below` and
// Apply(record); MigrationStep is the plain one.
#include <cstdint>

template <class T>
struct MigrationStep {
    uint32_t below;
    void (*change)(T&);
    void Apply(T& record) const { change(record); }
};

template <class T, class Row, size_t N>
void RunMigrations(T& record, const Row (&rows)[N], uint32_t version) {
    for (const Row& row : rows)
        if (version < row.below) row.Apply(record);
}
