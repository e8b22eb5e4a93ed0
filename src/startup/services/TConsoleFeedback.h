#pragma once
/// The recode engine's feedback before or without the interface: errors as plain lines on the
/// console, no progress, and no one to ask, so a file that cannot be opened is given up.

#include "recode/feedback/RecodeFeedback.h"

class TConsoleFeedback : public TRecodeFeedback {
public:
    void Progress(Step step, const std::string& name, std::int32_t count) override;
    /// The text and a line break on ConsoleOut().
    void Report(const std::string& text) override;
    /// False: Abort.
    bool AskRetry(const std::string& name, const std::string& reason) override;
};
