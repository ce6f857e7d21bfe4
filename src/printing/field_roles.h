#pragma once
// What the printing window's editing does with a field, by its kind. The editing asks only
// these questions of a kind, so they are the one place that knows how kinds are told apart.
#include "document/field_kinds.h"

#include <QString>

namespace rz {

// ￥金额_小写, 金额_小写 and 金额_大写: shown from the amount box, edited as a raw amount.
inline bool IsAmountField(const QString &kind) { return IsAmountKind(kind); }
// 金额_大写: capitals, or one capital figure per cell when spaced.
inline bool IsCapitalsAmountField(const QString &kind) { return kind == kinds::AmountCapitals; }
// ￥金额_小写: figures behind the yuan sign.
inline bool IsYuanAmountField(const QString &kind) { return kind == kinds::AmountYuan; }
// 款项用途: a purpose, copied to the other purpose fields while 款项用途一致 is ticked.
inline bool IsPurposeField(const QString &kind) { return kind == kinds::Purpose; }
// '√'选项: a tick box over the field.
inline bool IsTickField(const QString &kind) { return kind == kinds::TickOption; }
// Kinds whose value 清除记忆内容 empties.
inline bool IsTypedField(const QString &kind) { return kind == kinds::InputBox; }
// 分_小写: its presence lets the minute timer refresh the clock fields.
inline bool IsMinuteField(const QString &kind) { return kind == kinds::Minute; }
// 发件人签名 and 作者网址: the user's name, and a field the window never fills.
inline bool IsSignatureField(const QString &kind) { return kind == kinds::Signature; }
inline bool IsAuthorField(const QString &kind) { return kind == kinds::Author; }
// The short-name kinds that 简称同名称 switches to the full name.
inline bool IsOwnShortNameField(const QString &kind) { return kind == QStringLiteral("单位简称_己方"); }
inline bool IsCounterpartyShortNameField(const QString &kind) { return kind == QStringLiteral("单位简称_对方"); }

} // namespace rz
