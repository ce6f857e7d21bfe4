/*
 * Reads a sheet row by row into a TempSeriesWriter with one column per distinct field id,
 * measuring each row's staged bytes and counting documents. The series is committed only when at
 * least one document was read.
 */
#include "printing/print_data_import.h"

#include "platform/sheet_reader.h"
#include "platform/staged_sheet_text.h"
#include "shared/temp_table.h"

#include <QSet>

#include <algorithm>

namespace rz {

qint64 ImportPrintDataSheet(const QString &sheetPath, const QList<int> &fieldIds, const QString &tempDbPath,
                            std::shared_ptr<TempRowStream> *held)
{
    // Field ids are sorted, made unique and limited to the sheet's columns: {3, 1, 3, -1} becomes
    // {1, 3}.
    QList<int> fields = fieldIds;
    std::sort(fields.begin(), fields.end());
    fields.erase(std::unique(fields.begin(), fields.end()), fields.end());
    fields.removeIf([](int id) { return id < 0 || id >= kSheetMaxColumns; });

    auto reader = OpenSheet(sheetPath);
    QStringList columns;
    for (int id : fields)
        columns << QString::number(id);
    TempSeriesWriter series(tempDbPath, columns);
    qint64 documents = 0;
    StagedSheetText staged(sheetPath, StagedSheetText::Measure::TempBytes);
    SheetRow row;
    QStringList values(fields.size());
    while (reader->next(row)) {
        if (row.number == 1)
            continue;
        // Cells 1, 3 and 5 are A, C and E.
        if (row.text(1).isEmpty() && row.text(3).isEmpty() && row.text(5).isEmpty())
            break;
        for (qsizetype i = 0; i < fields.size(); ++i)
            values[i] = row.text(fields.at(i) + 1);
        // Each row is measured before it is added to the series.
        staged.add(series.stagedBytes(values), row.number);
        // Sheet row 2, the first document, becomes Temp id 1.
        series.add(row.number - 1, values);
        ++documents;
    }
    // Without a commit the staged series is not applied.
    if (documents == 0)
        return 0; // Temp stays as it was
    std::shared_ptr<TempRowStream> rows = series.commit();
    if (held)
        *held = std::move(rows);
    return documents;
}

} // namespace rz
