/*
 * Holds a two-list chooser as two plain string lists and two selected rows. Each move is a list
 * operation followed by clearing or shifting the selection, so the caller only reads the lists and
 * rows back.
 */
#include "shared/two_list_choice.h"

namespace rz {

TwoListChoice TwoListChoice::of(const QStringList &all, const QStringList &chosen)
{
    TwoListChoice c;
    c.right = chosen;
    c.left = all;
    // Walks from the end so that removeAt does not shift entries not yet checked; every copy of a
    // chosen entry in `all` goes, while entries absent from `all` still land on the right.
    for (qsizetype i = c.left.size() - 1; i >= 0; --i)
        if (chosen.contains(c.left[i], Qt::CaseSensitive))
            c.left.removeAt(i);
    return c;
}

void TwoListChoice::moveRight()
{
    if (leftSelected < 0 || leftSelected >= left.size())
        return;
    right << left.takeAt(leftSelected);
    // The moved entry is no longer on the left, so no row stays selected there.
    leftSelected = -1;
}

void TwoListChoice::moveLeft()
{
    if (rightSelected < 0 || rightSelected >= right.size())
        return;
    left << right.takeAt(rightSelected);
    rightSelected = -1;
}

void TwoListChoice::moveAllRight()
{
    right << left;
    left.clear();
    leftSelected = -1;
}

void TwoListChoice::moveAllLeft()
{
    left << right;
    right.clear();
    rightSelected = -1;
}

void TwoListChoice::moveUp()
{
    // Row 0 has nothing above it, so it stays where it is.
    if (rightSelected <= 0 || rightSelected >= right.size())
        return;
    right.swapItemsAt(rightSelected, rightSelected - 1);
    --rightSelected;
}

void TwoListChoice::moveDown()
{
    // The last row cannot go down; on an empty right list the bound is -1 and every row fails.
    if (rightSelected < 0 || rightSelected >= right.size() - 1)
        return;
    right.swapItemsAt(rightSelected, rightSelected + 1);
    ++rightSelected;
}

} // namespace rz
