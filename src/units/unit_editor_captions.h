#pragma once
// The unit list's column captions as the unit editor labels its boxes with them.
#include <QString>

#include <array>

namespace rz {

// Entries 1..21 of the unit list's column captions.
struct EditorCaptions {
    std::array<QString, 21> texts;
    const QString &at(int oneBased) const { return texts.at(static_cast<size_t>(oneBased - 1)); }
    QString &at(int oneBased) { return texts.at(static_cast<size_t>(oneBased - 1)); }
};

// The captions in force: those the main window read at its load (ColumnCaptions), entries 14
// and 15 being "是否客户" and "是否供应商"; from Data.ini when no main window has loaded them.
EditorCaptions CurrentEditorCaptions();

} // namespace rz
