// The unit export opened by the real spreadsheet application: LibreOffice converts the written
// workbook to CSV in one run, and its cells are compared. Skips when soffice is missing.
#include "rz_test.h"

#include "office_convert.h"
#include "sheet_texts.h"
#include "platform/sheet_reader.h"
#include "units/unit_sheets.h"
#include "unit_table_fixture.h"

using namespace rz;

class TstUnitSheetLibreOffice : public QObject {
    Q_OBJECT

private slots:
    void exportedUnitsAsTheSpreadsheetShowsThem()
    {
        if (test::OfficeProgram().isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        test::TempProgramFolder folder;
        const QString data = folder.file(QStringLiteral("data/data.mdb"));
        test::insertUnits(data, {{"S00001",
                                  "北京华科有限公司",
                                  "华科",
                                  "北京市海淀路1号",
                                  "010020",
                                  "王先生",
                                  "13800000001",
                                  "-5",
                                  "",
                                  "北京",
                                  "北京",
                                  "",
                                  "=SUM(1,2)",
                                  "是",
                                  "否",
                                  "工商银行",
                                  "6222020200012345678",
                                  "中国",
                                  "海淀",
                                  "",
                                  "2024-01-05"},
                                 {"S00002", "上海东方商行", "东方", "", "0000"}});
        const QString sheet = folder.file(QStringLiteral("units.xlsx"));
        QCOMPARE(ExportUnitsToSheet({}, data, sheet), 2);
        QVERIFY(test::OfficeConvert({sheet}, test::OfficeCsvFormat(76), folder.file(QStringLiteral("csv")),
                                    folder.file(QStringLiteral("profile"))));

        const QList<QStringList> rows = test::SheetTexts(folder.file(QStringLiteral("csv/units.csv")));
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0], QStringList{"岚木打印助手V4.48"});
        QCOMPARE(rows[1], UnitSheetHeadings());
        // Short names in order: 东方 before 华科. "0000" is the number 0; the post code, the
        // account and the date keep every figure; the formula text stays a text.
        QCOMPARE(rows[2].mid(0, 5), (QStringList{"S00002", "上海东方商行", "东方", "", "0"}));
        const QStringList huake = rows[3];
        QCOMPARE(huake.mid(0, 8), (QStringList{"S00001", "北京华科有限公司", "华科", "北京市海淀路1号", "010020",
                                               "王先生", "13800000001", "-5"}));
        QCOMPARE(huake.value(12), QStringLiteral("=SUM(1,2)"));
        QCOMPARE(huake.value(16), QStringLiteral("6222020200012345678"));
        QCOMPARE(huake.mid(18), (QStringList{"中国", "海淀", "", "2024-01-05"}));
    }
};

RZ_TEST_MAIN(TstUnitSheetLibreOffice)
#include "tst_unit_sheet_libreoffice.moc"
