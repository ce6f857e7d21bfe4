#pragma once
// The two-list chooser of the search-categories and the frequently-used-documents editors:
// entries not chosen on the left, the chosen ones in their order on the right, moved across and
// up and down. Rows are 0-based; -1 means nothing selected.
#include <QStringList>

namespace rz {

struct TwoListChoice {
    QStringList left;
    QStringList right;
    int leftSelected = -1;
    int rightSelected = -1;

    // Left holds `all` without the entries of `chosen` (exact comparison); right holds `chosen`.
    static TwoListChoice of(const QStringList &all, const QStringList &chosen);

    void moveRight();    // ">": the selected left entry to the end of the right list
    void moveLeft();     // "<": the selected right entry to the end of the left list
    void moveAllRight(); // ">>"
    void moveAllLeft();  // "<<"
    void moveUp();       // "↑": the selected right entry one place up, staying selected
    void moveDown();     // "↓"
};

} // namespace rz
