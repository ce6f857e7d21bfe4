#pragma once
// A small document for the print job tests: a 230 x 127 mm template with a name field, a
// serial number and a remembered input box, batch rows, and a source that records what the job
// asked of it and keeps the numbers it moved on.
#include "pdf_reading.h"
#include "print/print_job.h"
#include "document/template_model.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace rz::test {

// Where the name field's text starts on the paper.
inline constexpr double kNameX = 20, kNameY = 30;

struct BatchSource : PrintJobSource {
    TemplateDocument tmpl;
    PrintSettings settings;
    QList<QString> names = {QStringLiteral("ALPHA"), QStringLiteral("BRAVO"), QStringLiteral("CHARLIE")};
    QHash<int, QString> current;
    QList<qint64> loads;
    int runsBegun = 0, runsEnded = 0;
    std::function<void(qint64)> onLoad;

    BatchSource()
    {
        tmpl.header.WH = QStringLiteral("230");
        tmpl.header.HT = QStringLiteral("127");
        add(1, QStringLiteral("输入框"), kNameX, kNameY, 100, 10);
        add(2, QStringLiteral("连续编号"), 20, 60, 60, 10);
        add(3, QStringLiteral("单位名称_对方"), 120, 60, 80, 10);
        current.insert(1, names.value(0));
        current.insert(2, QStringLiteral("0009"));
        current.insert(3, QStringLiteral("对方一"));
    }
    void add(int id, const QString &kind, double x, double y, double w, double h)
    {
        TemplateField f;
        f.id = id;
        f.LB = kind;
        f.PX = Twips(x * TwipsPerMm);
        f.PY = Twips(y * TwipsPerMm);
        f.WH = Twips(w * TwipsPerMm);
        f.HT = Twips(h * TwipsPerMm);
        f.font.name = QStringLiteral("Arial");
        f.font.size = 16;
        tmpl.fields.insert(id, f);
    }
    RenderDocument currentDocument() override
    {
        RenderDocument d;
        d.tmpl = &tmpl;
        d.values = current;
        d.settings = settings;
        return d;
    }
    QHash<int, QString> documentValues(qint64 i) override
    {
        loads << i;
        current.insert(1, names.value(int(i - 1)));
        if (onLoad)
            onLoad(i);
        return current;
    }
    void serialMovedOn(int id, const QString &next, bool) override { current.insert(id, next); }
    void beginRun() override { ++runsBegun; }
    void endRun() override { ++runsEnded; }
};

struct RecordingSink : PrintRecordSink {
    QStringList saved; // name field of each saved document
    QStringList serials;
    int failAt = 0; // 1-based save that throws
    void save(const RenderDocument &doc) override
    {
        if (failAt == saved.size() + 1) {
            failAt = -1;
            throw AppError(3045, QStringLiteral("文件已被锁定"));
        }
        saved << doc.values.value(1);
        serials << doc.values.value(2);
    }
};

// The words of one name per page, in page order.
inline QStringList pageNames(const QList<PdfWord> &words, const QStringList &names)
{
    QStringList out;
    for (const PdfWord &w : words)
        if (names.contains(w.text))
            out << w.text;
    return out;
}

} // namespace rz::test
