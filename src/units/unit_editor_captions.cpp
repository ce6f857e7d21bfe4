#include "units/unit_editor_captions.h"

#include "shared/ini_settings.h"

namespace rz {

namespace {

QString defaultCaption(int k)
{
    static const std::array<const char16_t *, 21> defaults = {
        u"",           u"",         u"",         u"联系地址", u"邮政编码", u"联系人", u"手机",
        u"用户电话",   u"用户传真", u"所属省份", u"所属地市", u"网址",     u"备注",   u"是否客户",
        u"是否供应商", u"开户银行", u"帐号",     u"国家",     u"区镇",     u"邮箱",   u"添加日期"};
    return QString::fromUtf16(defaults.at(static_cast<size_t>(k - 1)));
}

bool renameable(int k) { return (k >= 4 && k <= 11) || k == 13 || (k >= 16 && k <= 19); }

} // namespace

EditorCaptions CurrentEditorCaptions()
{
    EditorCaptions captions;
    for (int k = 4; k <= 21; ++k) {
        if (renameable(k))
            captions.at(k) = ReadIniValue(DataIniPath(), QStringLiteral("Listitems"), QString::number(k));
        if (captions.at(k).trimmed().isEmpty())
            captions.at(k) = defaultCaption(k);
    }
    return captions;
}

} // namespace rz
