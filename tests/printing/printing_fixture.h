#pragma once
// A program folder with an own unit, a list of documents, payment purposes and a template
// holding one field of every kind the printing window fills, for the printing window tests.
#include "form_picture.h"
#include "rz_test.h"

#include "platform/program_folder.h"
#include "platform/sql_connection.h"
#include "printing/printing_hand_over.h"
#include "shared/session_state.h"
#include "document/document_name.h"
#include "document/template_file.h"
#include "document/template_model.h"

#include <QFile>

namespace rz::test {

inline void execOn(const QString &db, const QString &sql, const QVariantList &params = {})
{
    SqlConnection::open(db)->execute(sql, params);
}

inline void addColumnOn(const QString &db, const QString &table, const QString &column, const QString &declaredType)
{
    SqlConnection::open(db)->addColumn(table, column, declaredType);
}

inline QString dataMdb() { return ProgramFolder::rel(QStringLiteral("data/data.mdb")); }

// Field `id` of `kind`, laid out in a grid so that every control can be seen.
inline TemplateField &addKind(TemplateDocument &doc, int id, const QString &kind)
{
    TemplateField f;
    f.id = id;
    f.LB = kind;
    f.PX = Twips(200 + (id % 4) * 3200);
    f.PY = Twips(300 + (id / 4) * 480);
    f.WH = Twips(3000);
    f.HT = Twips(400);
    f.font.size = 10.5;
    doc.fields.insert(id, f);
    return doc.fields[id];
}

// Writes Template/<name>.vqx from the blank template and the document.
inline QString writeTemplate(const QString &name, TemplateDocument doc)
{
    const QString path = TemplatePathFor(name);
    QFile::remove(path);
    if (!QFile::copy(BlankTemplatePath(), path))
        qFatal("cannot copy the blank template");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    doc.header.Name = name;
    WriteTemplateFile(path, doc);
    return path;
}

// Sets the remembered content (List initialize) of a field in a written template.
inline void remember(const QString &path, int id, const QString &text)
{
    execOn(path, QStringLiteral("update List set initialize=? where Id=?"), {text, QString::number(id)});
}

inline void addListItem(const QString &path, int id, const QString &text)
{
    execOn(path, QStringLiteral("insert into ytlb (id, YT) values (?, ?)"), {QString::number(id), text});
}

// The own unit 本公司 with its khxx row, a counterparty unit S00001 whose usual document is
// `usualDocument`, two purposes and a list of documents.
inline void seedUnits(const QString &usualDocument = {})
{
    const QString db = dataMdb();
    execOn(db, QStringLiteral("insert into ZJDW (DWJC) values ('本公司')"));
    execOn(db, QStringLiteral(
                   "insert into khxx (BH, DWMC, DWJC, LXDZ, YZBM, LXR, YHSJ, YHDH, SF, DS, KHYH, ZH, GJ, QZ, FAX) "
                   "values ('S00000', '岚木科技有限公司', '本公司', '杭州市文三路1号', '310000', '王经理', "
                   "'13800000000', '0571-8888', '浙江', '杭州', '工商银行', '6222 0000 1111', '中国', "
                   "'西湖区', '0571-9999')"));
    execOn(db, QStringLiteral("insert into khxx (BH, DWMC, DWJC) values ('S00001', '远方贸易公司', '远方')"));
    addColumnOn(db, QStringLiteral("khxx"), QStringLiteral("cydj"), sqltype::Text(50));
    execOn(db, QStringLiteral("update khxx set cydj=? where BH='S00001'"), {usualDocument});
    execOn(db, QStringLiteral("insert into ytlb (YT) values ('货款')"));
    execOn(db, QStringLiteral("insert into ytlb (YT) values ('运费')"));
    execOn(db, QStringLiteral("insert into djlb (ID, MC) values (0, '快递单')"));
    execOn(db, QStringLiteral("insert into djlb (ID, MC) values (1, '支票')"));
}

// The unit S00001 as a double click hands it over, with the user 张三 of 本公司 logged in.
[[nodiscard]] inline PrintingHandOver setCounterparty(const QString &number = QStringLiteral("S00001"))
{
    PrintingHandOver h;
    UnitDetails &c = h.counterparty;
    const char *texts[] = {"远方贸易公司", "远方", "北京市长安街8号", "100000",   "李四", "13900000000", "010-6666",
                           "北京",         "北京", "建设银行",        "12 34 56", "中国", "东城区",      "010-7777",
                           "加急"};
    for (const UnitDetail detail : kUnitDetails)
        c[detail] = QString::fromUtf8(texts[SlotNumber(detail) - 1]);
    h.customerNumber = number;
    Session().user.name = QStringLiteral("张三");
    Session().user.ownUnit = QStringLiteral("本公司");
    return h;
}

} // namespace rz::test
