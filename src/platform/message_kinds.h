#pragma once
// The kinds of message box, apart from the services that show them, so that logic can say which
// box its notices want without reaching the user.

namespace rz {

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgResult { Ok, Cancel, Yes, No, Retry };

} // namespace rz
