#include "document/template_file.h"

#include "platform/db_error.h"
#include "platform/sql_connection.h"
#include "shared/data_access.h"
#include "shared/number_text.h"

#include <QFileInfo>
#include <QSet>

#include <cmath>

namespace rz {
namespace {

// A file could ask for a box large enough to exhaust memory when drawn.
Twips withinPaperLimit(double twips, Twips lowest, Twips fallback)
{
    if (!std::isfinite(twips))
        return fallback;
    return Twips(std::clamp(twips, lowest.value(), MaxFieldSize.value()));
}

std::optional<QString> optText(const Recordset &rs, const char *column)
{
    const QString name = QString::fromLatin1(column);
    if (!rs.hasField(name) || rs.value(name).isNull())
        return std::nullopt;
    return rs.text(name);
}

std::optional<double> optNumber(const Recordset &rs, const char *column)
{
    const QString name = QString::fromLatin1(column);
    if (!rs.hasField(name) || rs.value(name).isNull())
        return std::nullopt;
    const QVariant v = rs.value(name);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::optional<double>(LeadingNumber(v.toString()));
}

std::optional<Millimetres> optMillimetres(const Recordset &rs, const char *column)
{
    const std::optional<double> mm = optNumber(rs, column);
    return mm ? std::optional<Millimetres>(Millimetres(*mm)) : std::nullopt;
}

QString textOr(const Recordset &rs, const char *column, const QString &fallback = QString())
{
    return optText(rs, column).value_or(fallback);
}

double numberOr(const Recordset &rs, const char *column, double fallback)
{
    return optNumber(rs, column).value_or(fallback);
}

bool flag(const Recordset &rs, const char *column)
{
    const QString name = QString::fromLatin1(column);
    if (!rs.hasField(name))
        return false;
    const QVariant v = rs.value(name);
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(u"true", Qt::CaseInsensitive) == 0 || LeadingNumber(s) != 0;
    }
    return v.toBool();
}

// The field id as the designer reads it: a whole number from 0 to 32767.
int readFieldId(const Recordset &rs)
{
    const QString text = rs.text(QStringLiteral("Id")).trimmed();
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || text.isEmpty())
        throw DbError(ErrorNumber::TypeMismatch, QStringLiteral("类型不匹配"));
    const double rounded = std::nearbyint(d);
    if (rounded < 0 || rounded > MaxFieldId)
        throw DbError(ErrorNumber::Overflow, QStringLiteral("溢出"));
    return static_cast<int>(rounded);
}

TemplateField readField(const Recordset &rs, int id)
{
    TemplateField f;
    f.id = id;
    f.LB = textOr(rs, "LB");
    f.diminish = textOr(rs, "diminish");
    f.JJ = textOr(rs, "JJ");
    f.Formula = textOr(rs, "Formula");
    f.PX = withinPaperLimit(numberOr(rs, "PX", 0), -MaxFieldSize, Twips(0));
    f.PY = withinPaperLimit(numberOr(rs, "PY", 0), -MaxFieldSize, Twips(0));
    f.WH = withinPaperLimit(numberOr(rs, "WH", NewFieldWidth.value()), Twips(0), NewFieldWidth);
    f.HT = withinPaperLimit(numberOr(rs, "HT", NewFieldHeight.value()), Twips(0), NewFieldHeight);
    f.font.name = textOr(rs, "Font", FieldFont().name);
    f.font.size = numberOr(rs, "FontSize", FieldFont().size);
    f.font.bold = flag(rs, "FontBold");
    f.font.italic = flag(rs, "FontItalic");
    f.font.strikethrough = flag(rs, "FontStrikethru");
    f.font.underline = flag(rs, "FontUnderline");
    // A Null property reads as "", which means "not set" like "0".
    for (const FieldPropertyColumn &c : FieldPropertyColumns())
        c.setText(f.props, textOr(rs, c.column));
    if (rs.hasField(QStringLiteral("Pic")) && !rs.value(QStringLiteral("Pic")).isNull())
        f.Pic = rs.value(QStringLiteral("Pic")).toByteArray();
    f.initialize = optText(rs, "initialize");
    return f;
}

void readHeader(Recordset &rs, TemplateHeader &h)
{
    h.xh = textOr(rs, "xh");
    h.Name = textOr(rs, "Name");
    h.WH = textOr(rs, "WH");
    h.HT = textOr(rs, "HT");
    if (rs.hasField(QStringLiteral("Pic")) && !rs.value(QStringLiteral("Pic")).isNull())
        h.Pic = rs.value(QStringLiteral("Pic")).toByteArray();
    h.PRTname = optText(rs, "PRTname");
    h.PRTPaperSize = optText(rs, "PRTPaperSize");
    h.PRTmod = optText(rs, "PRTmod");
    h.PRThpx = optMillimetres(rs, "PRThpx");
    h.PRThpy = optMillimetres(rs, "PRThpy");
    h.PRTzpx = optMillimetres(rs, "PRTzpx");
    h.PRTzpy = optMillimetres(rs, "PRTzpy");
    // A 16-bit column in our files; a foreign value outside it counts as not set.
    if (auto otn = optNumber(rs, "PRTotn"); otn && std::isfinite(*otn) && *otn >= -32768 && *otn <= 32767)
        h.PRTotn = static_cast<int>(*otn);
    if (rs.hasField(QStringLiteral("SameJE")) && !rs.value(QStringLiteral("SameJE")).isNull())
        h.SameJE = flag(rs, "SameJE");
}

QVariant blobOrNull(const QByteArray &bytes) { return bytes.isEmpty() ? QVariant() : QVariant(bytes); }

// The upgrade and the reads run statements on the file: a file put into Template/ by hand
// gets the import's check first (a trigger there would run with them).
void refuseUnusable(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return; // the open that follows reports the missing file
    if (std::optional<QString> problem = CheckTemplateFile(path))
        throw DbError(DbErrorNumber::NotADatabase, QStringLiteral("模板文件不可用：") + *problem);
}

} // namespace

TemplateDocument ReadTemplateFile(const QString &path)
{
    DataAccess().CurrentDatabasePath = path;
    refuseUnusable(path);
    UpgradeTemplateSchema(path);

    TemplateDocument doc;
    SharedConnectionScope scope(path);
    OpenSharedRecordset(QStringLiteral("select * from List"), CursorType::Keyset, LockType::ReadOnly);
    Recordset &rs = SharedRecordset();
    while (!rs.eof()) {
        const int id = readFieldId(rs);
        if (id > 0 && doc.fields.contains(id))
            throw DbError(ErrorNumber::ObjectAlreadyLoaded, QStringLiteral("对象已经装载"));
        doc.fields.insert(id, readField(rs, id));
        rs.moveNext();
    }
    rs.close();

    OpenSharedRecordset(QStringLiteral("select * from TT"), CursorType::Keyset, LockType::ReadOnly);
    Recordset &tt = SharedRecordset();
    // The row writers use is xh "0001"; a file without it still shows its first row.
    bool found = false;
    while (!tt.eof()) {
        if (tt.text(QStringLiteral("xh")) == QStringLiteral("0001")) {
            readHeader(tt, doc.header);
            found = true;
            break;
        }
        tt.moveNext();
    }
    if (!found && tt.recordCount() > 0) {
        tt.moveFirst();
        readHeader(tt, doc.header);
    }
    tt.close();
    return doc;
}

void WriteTemplateFile(const QString &path, const TemplateDocument &doc)
{
    DataAccess().CurrentDatabasePath = path;
    refuseUnusable(path);
    UpgradeTemplateSchema(path);

    SharedConnectionScope scope(path);
    SqlConnection &conn = SharedConnection();
    conn.beginTransaction();
    try {
        DataAccess().CurrentSql = QStringLiteral("delete from List");
        conn.execute(DataAccess().CurrentSql);

        QString insert =
            QStringLiteral("insert into List (Id, LB, diminish, PX, PY, WH, HT, Font, FontBold, FontItalic, "
                           "FontStrikethru, FontUnderline, Formula");
        for (const FieldPropertyColumn &c : FieldPropertyColumns())
            insert += QStringLiteral(", ") + QString::fromLatin1(c.column);
        insert += QStringLiteral(", FontSize, JJ, Pic) values (?");
        const int columns = 13 + static_cast<int>(FieldPropertyColumns().size()) + 3;
        for (int i = 1; i < columns; ++i)
            insert += QStringLiteral(", ?");
        insert += QLatin1Char(')');
        DataAccess().CurrentSql = insert;

        for (const TemplateField &f : doc.fields) {
            QVariantList p;
            p.reserve(columns);
            p << QString::number(f.id) << f.LB.text() << f.diminish.text() << f.PX.value() << f.PY.value()
              << f.WH.value() << f.HT.value() << f.font.name << f.font.bold << f.font.italic << f.font.strikethrough
              << f.font.underline << f.Formula;
            for (const FieldPropertyColumn &c : FieldPropertyColumns())
                p << c.text(f.props);
            p << f.font.size << f.JJ.text() << blobOrNull(f.Pic);
            conn.execute(insert, p);
        }

        // Updating the header rewrites its whole row, background included, which costs more
        // than the rest of the save; a header that is already as wanted is left alone.
        bool unchanged = false;
        {
            SqlStatement current(conn, QStringLiteral("select Name, WH, HT, length(Pic) from TT where xh='0001'"));
            if (!current.step())
                throw DbError(DbErrorNumber::NoCurrentRecord, QStringLiteral("无当前记录。"));
            const QVariant picLength = current.value(3);
            unchanged =
                !current.value(0).isNull() && current.value(0).toString() == doc.header.Name
                && !current.value(1).isNull() && current.value(1).toString() == doc.header.WH.text()
                && !current.value(2).isNull() && current.value(2).toString() == doc.header.HT.text()
                && (picLength.isNull() ? doc.header.Pic.isEmpty() : picLength.toLongLong() == doc.header.Pic.size());
        }
        if (unchanged && !doc.header.Pic.isEmpty()) {
            SqlStatement current(conn, QStringLiteral("select Pic from TT where xh='0001'"));
            unchanged = current.step() && current.value(0).toByteArray() == doc.header.Pic;
        }
        if (!unchanged) {
            DataAccess().CurrentSql = QStringLiteral("update TT set Name=?, WH=?, HT=?, Pic=? where xh='0001'");
            conn.execute(DataAccess().CurrentSql,
                         {doc.header.Name, doc.header.WH.text(), doc.header.HT.text(), blobOrNull(doc.header.Pic)});
        }
        conn.commit();
    } catch (...) {
        if (conn.inTransaction())
            conn.rollback();
        throw;
    }
}

std::optional<QString> CheckTemplateFile(const QString &path)
{
    std::unique_ptr<SqlConnection> conn;
    try {
        conn = SqlConnection::open(path);
    } catch (const DbError &e) {
        return e.description();
    }
    const QSet<QString> allowed = {QStringLiteral("tt"), QStringLiteral("list"), QStringLiteral("ytlb"),
                                   QStringLiteral("sqlite_sequence")};
    QSet<QString> tables;
    std::optional<QString> problem;
    try {
        SqlStatement st(*conn, QStringLiteral("select type, name, tbl_name from sqlite_master"));
        while (!problem && st.step()) {
            const QString type = st.value(0).toString().toLower();
            const QString name = st.value(1).toString();
            const QString table = st.value(2).toString().toLower();
            if (type == QStringLiteral("table")) {
                if (!allowed.contains(name.toLower()))
                    problem = QStringLiteral("文件含有多余的表：") + name;
                tables.insert(name.toLower());
            } else if (type == QStringLiteral("index")) {
                if (!allowed.contains(table))
                    problem = QStringLiteral("文件含有多余的索引：") + name;
            } else {
                problem = QStringLiteral("文件含有不允许的对象：") + type + QLatin1Char(' ') + name;
            }
        }
    } catch (const DbError &e) {
        return e.description();
    }
    if (!problem && (!tables.contains(QStringLiteral("tt")) || !tables.contains(QStringLiteral("list"))))
        problem = QStringLiteral("文件缺少 TT 或 List 表。");
    return problem;
}

} // namespace rz
