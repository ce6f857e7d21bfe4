/*
 * Builds the designer's blank document and keeps field ids in order: the QMap's ascending keys let
 * highestId take the last key and lowestFreeId stop at the first gap.
 */
#include "document/template_model.h"

#include "document/field_kinds.h"

namespace rz {

TemplateDocument TemplateDocument::blank()
{
    TemplateDocument doc;
    TemplateField author;
    author.id = 0;
    author.LB = FieldKindId::Author;
    author.WH = AuthorFieldWidth;
    author.HT = AuthorFieldHeight;
    const Twips paperW = ToTwips(DefaultPaperWidth);
    const Twips paperH = ToTwips(DefaultPaperHeight);
    author.PX = (paperW - author.WH) / 2;
    // The author field is centred across the paper, with its top at 35% of the height left below
    // it.
    author.PY = (paperH - author.HT) * 0.35;
    doc.fields.insert(0, author);
    return doc;
}

TemplateField *TemplateDocument::find(int id)
{
    auto it = fields.find(id);
    return it == fields.end() ? nullptr : &it.value();
}

const TemplateField *TemplateDocument::find(int id) const
{
    auto it = fields.constFind(id);
    return it == fields.constEnd() ? nullptr : &it.value();
}

int TemplateDocument::highestId() const { return fields.isEmpty() ? -1 : fields.lastKey(); }

int TemplateDocument::lowestFreeId() const
{
    // Walks ids in ascending order until the first gap: ids 0, 1 and 3 give 2; ids 0 to 32767 all
    // taken give 32768, above MaxFieldId, hence -1.
    int expected = 0;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        if (it.key() != expected)
            break;
        ++expected;
    }
    return expected > MaxFieldId ? -1 : expected;
}

TemplateField *TemplateDocument::addField(Twips paperWidth)
{
    const int id = lowestFreeId();
    if (id < 0)
        return nullptr;
    TemplateField f;
    f.id = id;
    f.PX = (paperWidth - f.WH) / 2;
    f.PY = Twips(0);
    return &fields.insert(id, f).value();
}

bool TemplateDocument::removeField(int id)
{
    // Field 0 is refused, even though it exists.
    if (id == 0)
        return false;
    return fields.remove(id) > 0;
}

} // namespace rz
