/*
 * Reads and writes template files over an SQL connection, working on the List table (one row per
 * field) and the TT table (the header row). ReadTemplateFile and WriteTemplateFile first vet the
 * file with CheckTemplateFile and then add any missing columns with UpgradeTemplateSchema. Reading
 * goes through TableRow, which finds columns by name, and through small helpers that turn Null or
 * unparsable cells into fallbacks. Writing runs in one transaction that replaces every List row
 * and rewrites the TT row "0001" only when its name, size or background differ.
 * StoreSameAmountSwitch changes one header column in place.
 */
#include "document/template_file.h"

#include "platform/db_error.h"
#include "platform/sql_connection.h"
#include "platform/text_excerpt.h"
#include "shared/number_text.h"

#include <QFileInfo>
#include <QSet>

#include <cmath>

namespace rz {
namespace {

// A file could ask for a box large enough to exhaust memory when drawn.
Twips withinPaperLimit(double twips, Twips lowest, Twips fallback)
{
    // Infinity or NaN takes the fallback; any finite value is clamped into [lowest, MaxFieldSize],
    // so a width of -100 with lowest 0 becomes 0 and a huge width becomes MaxFieldSize.
    if (!std::isfinite(twips))
        return fallback;
    return Twips(std::clamp(twips, lowest.value(), MaxFieldSize.value()));
}

// The current row of a statement over a table's every column, its columns found by name.
class TableRow {
public:
    // Only a reference is held: the statement must outlive the TableRow, and each read sees
    // whatever row the statement's last step() left current.
    explicit TableRow(const SqlStatement &st) : st_(st) {}
    bool has(const char *column) const { return index(column) >= 0; }
    bool isNull(const char *column) const
    {
        // A column the file lacks counts as Null, so the readers below take their defaults for it.
        const int i = index(column);
        return i < 0 || st_.isNull(i);
    }
    // As the column's declared type reads the value.
    QVariant value(const char *column) const { return st_.typedValue(index(column)); }
    QString text(const char *column) const { return st_.text(index(column)); }

private:
    // Each name is resolved once per TableRow and the result is cached, a miss included, so a
    // column read on every row costs one hash lookup after the first.
    int index(const char *column) const
    {
        const QString name = QString::fromLatin1(column);
        const auto found = indexes_.constFind(name);
        if (found != indexes_.constEnd())
            return *found;
        const int i = st_.columnIndex(name);
        indexes_.insert(name, i);
        return i;
    }
    const SqlStatement &st_;
    mutable QHash<QString, int> indexes_;
};

// Null becomes nullopt, kept apart from an empty text.
std::optional<QString> optText(const TableRow &rs, const char *column)
{
    if (rs.isNull(column))
        return std::nullopt;
    return rs.text(column);
}

std::optional<double> optNumber(const TableRow &rs, const char *column)
{
    if (rs.isNull(column))
        return std::nullopt;
    // A value QVariant cannot convert as a whole is read by LeadingNumber of its text instead, so
    // a non-Null cell always yields a number, never nullopt.
    const QVariant v = rs.value(column);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::optional<double>(LeadingNumber(v.toString()));
}

std::optional<Millimetres> optMillimetres(const TableRow &rs, const char *column)
{
    const std::optional<double> mm = optNumber(rs, column);
    return mm ? std::optional<Millimetres>(Millimetres(*mm)) : std::nullopt;
}

QString textOr(const TableRow &rs, const char *column, const QString &fallback = QString())
{
    return optText(rs, column).value_or(fallback);
}

double numberOr(const TableRow &rs, const char *column, double fallback)
{
    return optNumber(rs, column).value_or(fallback);
}

bool flag(const TableRow &rs, const char *column)
{
    // Null is false; a text cell is true for "true" in any letter case or for a nonzero
    // LeadingNumber; any other type uses QVariant's own bool conversion.
    if (rs.isNull(column))
        return false;
    const QVariant v = rs.value(column);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(u"true", Qt::CaseInsensitive) == 0 || LeadingNumber(s) != 0;
    }
    return v.toBool();
}

// The field id as the designer reads it: a whole number from 0 to 32767.
int readFieldId(const TableRow &rs)
{
    // A file without an Id column fails here instead of reading every field with the same id.
    if (!rs.has("Id"))
        throw DbError(DbErrorNumber::ItemNotFound, QStringLiteral("在对应所需名称或序数的集合中，未找到项目。(Id)"));
    const QString text = rs.text("Id").trimmed();
    bool ok = false;
    const double d = text.toDouble(&ok);
    // Empty or non-numeric text throws the type mismatch before any range check.
    if (!ok || text.isEmpty())
        throw DbError(ErrorNumber::TypeMismatch, QStringLiteral("类型不匹配"));
    // Rounds in the current rounding mode, normally to nearest with ties to even: "3.6" gives 4,
    // "2.5" gives 2, and "-0.4" gives 0, which is accepted.
    const double rounded = std::nearbyint(d);
    if (rounded < 0 || rounded > MaxFieldId)
        throw DbError(ErrorNumber::Overflow, QStringLiteral("溢出"));
    return static_cast<int>(rounded);
}

TemplateField readField(const TableRow &rs, int id)
{
    TemplateField f;
    f.id = id;
    f.LB = textOr(rs, "LB");
    f.diminish = textOr(rs, "diminish");
    f.JJ = textOr(rs, "JJ");
    f.Formula = textOr(rs, "Formula");
    // Position falls back to 0 when Null; size falls back to the new-field size when Null or
    // non-finite, and a negative size clamps to 0.
    f.PX = withinPaperLimit(numberOr(rs, "PX", 0), -MaxFieldSize, Twips(0));
    f.PY = withinPaperLimit(numberOr(rs, "PY", 0), -MaxFieldSize, Twips(0));
    f.WH = withinPaperLimit(numberOr(rs, "WH", NewFieldWidth.value()), Twips(0), NewFieldWidth);
    f.HT = withinPaperLimit(numberOr(rs, "HT", NewFieldHeight.value()), Twips(0), NewFieldHeight);
    // A Null font name or size takes FieldFont's defaults; the size is not range-checked.
    f.font.name = textOr(rs, "Font", FieldFont().name);
    f.font.size = numberOr(rs, "FontSize", FieldFont().size);
    f.font.bold = flag(rs, "FontBold");
    f.font.italic = flag(rs, "FontItalic");
    f.font.strikethrough = flag(rs, "FontStrikethru");
    f.font.underline = flag(rs, "FontUnderline");
    // A Null property reads as "", which means "not set" like "0".
    for (const FieldPropertyColumn &c : FieldPropertyColumns())
        c.setText(f.props, textOr(rs, c.column));
    // A Null picture leaves Pic empty, which blobOrNull writes back as Null.
    if (!rs.isNull("Pic"))
        f.Pic = rs.value("Pic").toByteArray();
    // Kept optional so that Null and an empty text stay different.
    f.initialize = optText(rs, "initialize");
    return f;
}

void readHeader(const TableRow &rs, TemplateHeader &h)
{
    h.xh = textOr(rs, "xh");
    h.Name = textOr(rs, "Name");
    h.WH = textOr(rs, "WH");
    h.HT = textOr(rs, "HT");
    if (!rs.isNull("Pic"))
        h.Pic = rs.value("Pic").toByteArray();
    h.PRTname = optText(rs, "PRTname");
    h.PRTPaperSize = optText(rs, "PRTPaperSize");
    h.PRTmod = optText(rs, "PRTmod");
    // Each Null offset stays nullopt, as does a text whose leading number cannot be found only if
    // optNumber yields nullopt, which happens only for Null.
    h.PRThpx = optMillimetres(rs, "PRThpx");
    h.PRThpy = optMillimetres(rs, "PRThpy");
    h.PRTzpx = optMillimetres(rs, "PRTzpx");
    h.PRTzpy = optMillimetres(rs, "PRTzpy");
    // A 16-bit column in our files; a foreign value outside it counts as not set.
    if (auto otn = optNumber(rs, "PRTotn"); otn && std::isfinite(*otn) && *otn >= -32768 && *otn <= 32767)
        h.PRTotn = static_cast<int>(*otn);
    // A Null SameJE leaves whatever value h already held.
    if (!rs.isNull("SameJE"))
        h.SameJE = flag(rs, "SameJE");
}

// An empty byte array is stored as SQL Null, so a read followed by a write keeps a Null picture
// Null.
QVariant blobOrNull(const QByteArray &bytes) { return bytes.isEmpty() ? QVariant() : QVariant(bytes); }

// The upgrade and the reads run statements on the file: a file put into Template/ by hand
// gets the import's check first (a trigger there would run with them).
void refuseUnusable(const QString &path)
{
    // A file that passes CheckTemplateFile goes on to the upgrade and the reads; any problem it
    // reports stops them with NotADatabase.
    if (!QFileInfo(path).isFile())
        return; // the open that follows reports the missing file
    if (std::optional<QString> problem = CheckTemplateFile(path))
        throw DbError(DbErrorNumber::NotADatabase, QStringLiteral("模板文件不可用：") + *problem);
}

// The numbers the serial-number fields of the file hold now, by field id. Prints move them on
// while the designer has the template open, and none may go back.
QHash<int, QVariant> storedSerialNumbers(SqlConnection &conn)
{
    QHash<int, QVariant> numbers;
    SqlStatement list(conn, QStringLiteral("SELECT Id, LB, initialize FROM List"));
    const TableRow row(list);
    while (list.step()) {
        // Only rows with a non-Null initialize whose kind is the serial number are kept.
        if (row.isNull("initialize") || FieldKind(row.text("LB")) != FieldKindId::SerialNumber)
            continue;
        try {
            // The stored value is kept as the column gives it; a row whose Id throws is skipped
            // rather than failing the save.
            numbers.insert(readFieldId(row), list.value(2));
        } catch (const DbError &) {
            // A row no designer could load holds no field's number.
        }
    }
    return numbers;
}

} // namespace

TemplateDocument ReadTemplateFile(const QString &path)
{
    // The check comes before the upgrade, and the upgrade before the reads, so every column
    // readField and readHeader ask for exists.
    refuseUnusable(path);
    UpgradeTemplateSchema(path);

    TemplateDocument doc;
    auto conn = SqlConnection::open(path);
    {
        // The scope ends the List statement before the TT statement is prepared.
        SqlStatement list(*conn, QStringLiteral("SELECT * FROM List"));
        const TableRow row(list);
        while (list.step()) {
            const int id = readFieldId(row);
            // Duplicates above 0 throw; a second id 0 is inserted over the first, and the QMap
            // keeps ids sorted whatever the row order.
            if (id > 0 && doc.fields.contains(id))
                throw DbError(ErrorNumber::ObjectAlreadyLoaded, QStringLiteral("对象已经装载"));
            doc.fields.insert(id, readField(row, id));
        }
    }

    SqlStatement tt(*conn, QStringLiteral("SELECT * FROM TT"));
    const TableRow row(tt);
    // Checked before the first step, so a TT table without an xh column fails even when it holds
    // no rows.
    if (!row.has("xh"))
        throw DbError(DbErrorNumber::ItemNotFound, QStringLiteral("在对应所需名称或序数的集合中，未找到项目。(xh)"));
    // The row writers use is xh "0001"; a file without it still shows its first row.
    std::optional<TemplateHeader> first;
    // The first "0001" row wins and ends the read; otherwise the first row read is used, and an
    // empty TT leaves the default header.
    while (tt.step()) {
        if (row.text("xh") == QStringLiteral("0001")) {
            readHeader(row, doc.header);
            return doc;
        }
        if (!first)
            readHeader(row, first.emplace());
    }
    if (first)
        doc.header = *first;
    return doc;
}

void WriteTemplateFile(const QString &path, const TemplateDocument &doc)
{
    refuseUnusable(path);
    UpgradeTemplateSchema(path);

    auto conn = SqlConnection::open(path);
    // Everything from here to commit() runs in this transaction.
    SqlTransaction transaction(*conn);
    // Read before the DELETE, inside the same transaction, so the numbers are those the file holds
    // at the moment of the save.
    const QHash<int, QVariant> numbers = storedSerialNumbers(*conn);
    conn->execute(QStringLiteral("DELETE FROM List"));

    QString insert = QStringLiteral("INSERT INTO List (Id, LB, diminish, PX, PY, WH, HT, Font, FontBold, FontItalic, "
                                    "FontStrikethru, FontUnderline, Formula");
    for (const FieldPropertyColumn &c : FieldPropertyColumns())
        insert += QStringLiteral(", ") + QString::fromLatin1(c.column);
    insert += QStringLiteral(", FontSize, JJ, Pic, initialize) VALUES (?");
    // 13 fixed columns from Id to Formula, then the property columns, then FontSize, JJ, Pic and
    // initialize; with 5 property columns that gives 22 placeholders, the first "?" plus 21 ", ?".
    const int columns = 13 + static_cast<int>(FieldPropertyColumns().size()) + 4;
    for (int i = 1; i < columns; ++i)
        insert += QStringLiteral(", ?");
    insert += QLatin1Char(')');
    SqlStatement insertField(*conn, insert);
    // QMap iteration writes the rows in ascending id; the id goes in as text.
    for (const TemplateField &f : doc.fields) {
        QVariantList p;
        p.reserve(columns);
        p << QString::number(f.id) << f.LB.text() << f.diminish.text() << f.PX.value() << f.PY.value() << f.WH.value()
          << f.HT.value() << f.font.name << f.font.bold << f.font.italic << f.font.strikethrough << f.font.underline
          << f.Formula;
        for (const FieldPropertyColumn &c : FieldPropertyColumns())
            p << c.text(f.props);
        // initialize is Null for every field but a serial-number one, which gets the file's stored
        // number, or Null when the file held none.
        p << f.font.size << f.JJ.text() << blobOrNull(f.Pic)
          << (f.kind() == FieldKindId::SerialNumber ? numbers.value(f.id) : QVariant());
        insertField.bind(p);
        insertField.step();
    }

    // Updating the header rewrites its whole row, background included, which costs more than the
    // rest of the save; a header that is already as wanted is left alone.
    bool unchanged = false;
    {
        // length(Pic) compares the background size without loading its bytes; a Null Name, WH or
        // HT counts as changed, and a file without a "0001" row throws.
        SqlStatement current(*conn, QStringLiteral("SELECT Name, WH, HT, length(Pic) FROM TT WHERE xh = '0001'"));
        if (!current.step())
            throw DbError(DbErrorNumber::NoCurrentRecord, QStringLiteral("无当前记录。"));
        const QVariant picLength = current.value(3);
        unchanged =
            !current.value(0).isNull() && current.value(0).toString() == doc.header.Name && !current.value(1).isNull()
            && current.value(1).toString() == doc.header.WH.text() && !current.value(2).isNull()
            && current.value(2).toString() == doc.header.HT.text()
            && (picLength.isNull() ? doc.header.Pic.isEmpty() : picLength.toLongLong() == doc.header.Pic.size());
    }
    // The picture bytes are fetched and compared only when everything else matched and a non-empty
    // picture of equal length is wanted.
    if (unchanged && !doc.header.Pic.isEmpty()) {
        SqlStatement current(*conn, QStringLiteral("SELECT Pic FROM TT WHERE xh = '0001'"));
        unchanged = current.step() && current.value(0).toByteArray() == doc.header.Pic;
    }
    if (!unchanged)
        conn->execute(QStringLiteral("UPDATE TT SET Name = ?, WH = ?, HT = ?, Pic = ? WHERE xh = '0001'"),
                      {doc.header.Name, doc.header.WH.text(), doc.header.HT.text(), blobOrNull(doc.header.Pic)});
    transaction.commit();
}

namespace {

// A column the upgrade adds to a table that lacks it.
struct AddedColumn {
    // The column's name, its SQL type and the default the added column takes.
    const char *name;
    const QString &type;
    const char *defaultValue;
};

// The upgrade's steps, oldest first: the columns a step adds, and for SameJE the value every
// existing row takes.
struct UpgradeStep {
    const char *table;
    QList<AddedColumn> columns;
    // SQL run once after the step has added at least one of its columns.
    const char *fillExisting = nullptr;
};

const QList<UpgradeStep> &upgradeSteps()
{
    // Built on the first call and shared by every later upgrade.
    static const QList<UpgradeStep> steps = {
        {"List",
         {{"FontBold", sqltype::Bit, "0"},
          {"FontItalic", sqltype::Bit, "0"},
          {"FontStrikethru", sqltype::Bit, "0"},
          {"FontUnderline", sqltype::Bit, "0"}}},
        {"List", {{"Formula", sqltype::Memo, ""}}},
        {"List",
         {{"NoPrint", sqltype::Memo, ""},
          {"Prefix", sqltype::Memo, ""},
          {"Suffix", sqltype::Memo, ""},
          {"Format", sqltype::Memo, ""},
          {"AlignLR", sqltype::Memo, ""},
          {"AlignTB", sqltype::Memo, ""}}},
        {"List", {{"LineSpacing", sqltype::Memo, ""}}},
        {"List", {{"Pic", sqltype::Image, ""}}},
        {"TT", {{"PRTname", sqltype::Memo, ""}, {"PRTPaperSize", sqltype::Memo, ""}, {"PRTmod", sqltype::Memo, ""}}},
        {"TT", {{"SameJE", sqltype::Bit, "1"}}, "UPDATE TT SET SameJE = 1"},
        {"List",
         {{"LineL", sqltype::Memo, ""},
          {"LineR", sqltype::Memo, ""},
          {"LineU", sqltype::Memo, ""},
          {"LineD", sqltype::Memo, ""},
          {"LineLR", sqltype::Memo, ""},
          {"LineRL", sqltype::Memo, ""},
          {"MarginL", sqltype::Memo, ""},
          {"MarginR", sqltype::Memo, ""},
          {"MarginU", sqltype::Memo, ""},
          {"MarginD", sqltype::Memo, ""}}},
    };
    return steps;
}

} // namespace

void UpgradeTemplateSchema(const QString &templatePath)
{
    auto conn = SqlConnection::open(templatePath);
    for (const UpgradeStep &step : upgradeSteps()) {
        const QString table = QString::fromLatin1(step.table);
        // Each column of a step is checked on its own, so a step that a failure left half done is
        // completed on the next upgrade instead of being skipped for good. The existing rows' value
        // is set only in the pass that added the column.
        bool addedNow = false;
        for (const AddedColumn &column : step.columns) {
            const QString name = QString::fromLatin1(column.name);
            // An empty declared type means the table has no such column.
            if (!conn->declaredType(table, name).isEmpty())
                continue;
            conn->addColumn(table, name, column.type, QString::fromLatin1(column.defaultValue));
            addedNow = true;
        }
        // Filling only when a column was just added keeps values stored since: a file whose SameJE
        // rows hold 0 keeps them on every later upgrade.
        if (addedNow && step.fillExisting)
            conn->execute(QString::fromLatin1(step.fillExisting));
    }
    // A Text "initialize" column becomes Memo once the table holds a row.
    bool textOnARow = false;
    {
        SqlStatement st(*conn, QStringLiteral("SELECT initialize FROM List LIMIT 1"));
        // The declared type is read from the statement, which needs a row; an empty List therefore
        // leaves the column as it is.
        textOnARow = st.step() && st.columnDeclType(0).trimmed().startsWith(u"VARCHAR", Qt::CaseInsensitive);
    }
    if (textOnARow)
        conn->changeColumnType(QStringLiteral("List"), QStringLiteral("initialize"), sqltype::Memo);
}

bool StoreSameAmountSwitch(const QString &templatePath, bool on)
{
    // A missing file writes nothing and returns false.
    if (!QFileInfo::exists(templatePath))
        return false;
    auto conn = SqlConnection::open(templatePath);
    // ORDER BY rowid picks the lowest rowid when several rows carry "0001".
    const QVariant header = conn->selectValue(QStringLiteral("SELECT rowid FROM TT WHERE xh = '0001' ORDER BY rowid"));
    // A file without a "0001" row is left unchanged, yet still returns true.
    if (!header.isValid())
        return true;
    // Unlike the reads, this does not upgrade first, so a file without SameJE throws.
    if (conn->declaredType(QStringLiteral("TT"), QStringLiteral("SameJE")).isEmpty())
        throw DbError(DbErrorNumber::ItemNotFound,
                      QStringLiteral("在对应所需名称或序数的集合中，未找到项目。(SameJE)"));
    // Stored as 1 or 0.
    conn->execute(QStringLiteral("UPDATE TT SET SameJE = ? WHERE rowid = ?"), {qlonglong(on ? 1 : 0), header});
    return true;
}

std::optional<QString> CheckTemplateFile(const QString &path)
{
    std::unique_ptr<SqlConnection> conn;
    try {
        // A file that cannot be opened reports the open's own error description.
        conn = SqlConnection::open(path);
    } catch (const DbError &e) {
        return e.description();
    }
    // Names are compared in lower case, so "TT" and "tt" both match.
    const QSet<QString> allowed = {QStringLiteral("tt"), QStringLiteral("list"), QStringLiteral("ytlb"),
                                   QStringLiteral("sqlite_sequence")};
    QSet<QString> tables;
    std::optional<QString> problem;
    try {
        SqlStatement st(*conn, QStringLiteral("select type, name, tbl_name from sqlite_master"));
        // The scan stops at the first problem found.
        while (!problem && st.step()) {
            const QString type = st.value(0).toString().toLower();
            const QString name = st.value(1).toString();
            const QString table = st.value(2).toString().toLower();
            if (type == QStringLiteral("table")) {
                if (!allowed.contains(name.toLower()))
                    problem = QStringLiteral("文件含有多余的表：") + TextExcerpt(name);
                tables.insert(name.toLower());
            } else if (type == QStringLiteral("index")) {
                // An index is judged by the table it belongs to, not by its own name.
                if (!allowed.contains(table))
                    problem = QStringLiteral("文件含有多余的索引：") + TextExcerpt(name);
            } else {
                // Any other object type, such as a trigger or a view, is refused.
                problem =
                    QStringLiteral("文件含有不允许的对象：") + TextExcerpt(type) + QLatin1Char(' ') + TextExcerpt(name);
            }
        }
    } catch (const DbError &e) {
        return e.description();
    }
    // A missing TT or List is reported only when the scan found nothing else.
    if (!problem && (!tables.contains(QStringLiteral("tt")) || !tables.contains(QStringLiteral("list"))))
        problem = QStringLiteral("文件缺少 TT 或 List 表。");
    return problem;
}

} // namespace rz
