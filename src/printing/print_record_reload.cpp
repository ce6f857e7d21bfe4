#include "printing/print_record_reload.h"

#include "document/field_kinds.h"
#include "platform/text_excerpt.h"
#include "printing/printing_document.h"
#include "shared/number_text.h"

namespace rz {

namespace {
const QString kReprintTick = QStringLiteral("√");
} // namespace

std::optional<Notice> ReprintRefusal(const PrintRecordReprint &reprint, const std::optional<QString> &loadedDocument)
{
    if (loadedDocument && *loadedDocument == reprint.documentName)
        return std::nullopt;
    return Notice{QStringLiteral("单据“") + TextExcerpt(reprint.documentName)
                      + QStringLiteral("”的模板未能加载，打印记录没有载入！"),
                  QStringLiteral("提示"), MsgIcon::Exclamation};
}

QString ReprintAmountText(const QString &storedAmount)
{
    const std::optional<DecimalNumber> n = ReadNumberText(storedAmount);
    if (!n)
        return storedAmount;
    QString text = n->toPlainText();
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return text + QStringLiteral(".00");
    const qsizetype decimals = text.size() - point - 1;
    return decimals < 2 ? text + QString(2 - decimals, QLatin1Char('0')) : text;
}

void ApplyPrintRecord(PrintingDocument &doc, const StoredPrintRecord &record)
{
    // An amount field's open edit ends first: the record's text would count as typed into it, and
    // leaving the field would make that text its amount.
    doc.endAmountEdit(doc.amountEditField());
    doc.inputs.dateText = record.date;
    doc.inputs.amountText = ReprintAmountText(record.amount);
    doc.moneyChange();
    for (const int id : doc.ids()) {
        const QString text = record.texts.value(id);
        doc.setFieldText(id, text);
        const FieldKind kind = doc.kindOf(id);
        if (kind.isList()) {
            doc.setListText(id, text);
        } else if (kind == FieldKindId::TickOption) {
            // The tick's own rule rewrites the text only when the tick changes.
            const bool on = text == kReprintTick;
            if (doc.field(id)->ticked != on)
                doc.setTicked(id, on);
        }
    }
}

bool ReloadPrintRecord(PrintingDocument &doc, qint64 xh, const QString &recordPath)
{
    const std::optional<StoredPrintRecord> record = ReadStoredPrintRecord(xh, doc.ids(), recordPath);
    if (!record)
        return false;
    ApplyPrintRecord(doc, *record);
    return true;
}

} // namespace rz
