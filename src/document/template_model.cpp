#include "document/template_model.h"

#include "document/field_kinds.h"

namespace rz {

const std::array<FieldPropertyColumn, 17> &FieldPropertyColumns()
{
    static const std::array<FieldPropertyColumn, 17> columns{{
        {"NoPrint", &FieldProperties::FieldNoPrint},
        {"Prefix", &FieldProperties::FieldPrefix},
        {"Suffix", &FieldProperties::FieldSuffix},
        {"Format", &FieldProperties::FieldFormat},
        {"AlignLR", &FieldProperties::FieldAlignLR},
        {"AlignTB", &FieldProperties::FieldAlignTB},
        {"LineSpacing", &FieldProperties::FieldLineSpacing},
        {"LineL", &FieldProperties::FieldLineL},
        {"LineR", &FieldProperties::FieldLineR},
        {"LineU", &FieldProperties::FieldLineU},
        {"LineD", &FieldProperties::FieldLineD},
        {"LineLR", &FieldProperties::FieldLineLR},
        {"LineRL", &FieldProperties::FieldLineRL},
        {"MarginL", &FieldProperties::FieldMarginL},
        {"MarginR", &FieldProperties::FieldMarginR},
        {"MarginU", &FieldProperties::FieldMarginU},
        {"MarginD", &FieldProperties::FieldMarginD},
    }};
    return columns;
}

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
    if (id == 0)
        return false;
    return fields.remove(id) > 0;
}

} // namespace rz
