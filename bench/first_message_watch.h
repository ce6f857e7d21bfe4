#pragma once
// The scripted answers of a benchmark that measures a path up to its first message (an import's
// question or its refusal): whoever watches hears that message once, when it comes up.
#include "platform/ui_services.h"

#include <functional>
#include <utility>

namespace rz::bench {

class FirstMessageWatch : public ScriptedUi {
public:
    std::function<void(const QString &text, MsgButtons buttons)> atFirstMessage;
    MsgResult message(const QString &text, const QString &title, MsgButtons buttons, MsgIcon icon) override
    {
        if (atFirstMessage)
            std::exchange(atFirstMessage, {})(text, buttons);
        return ScriptedUi::message(text, title, buttons, icon);
    }
};

} // namespace rz::bench
