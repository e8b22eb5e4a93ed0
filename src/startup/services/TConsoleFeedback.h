#pragma once
/// The recode engine's feedback before or without the interface: errors as plain lines on the
/// console, no progress, and no one to ask, so a file that cannot be opened is given up and a
/// recoding that loses characters goes on, as the batch mode's does, with a line that says so.

#include "recode/feedback/RecodeFeedback.h"

class TConsoleFeedback : public TRecodeFeedback {
public:
    void Progress(Step step, const std::string& name, std::int32_t count) override;
    /// The text and a line break on ConsoleOut().
    void Report(const std::string& text) override;
    /// False: Abort.
    bool AskRetry(const std::string& name, const std::string& reason) override;
    /// Yes, after the question and the answer as a line on ConsoleOut().
    Answer AskRecodeAnyway(const std::string& question, bool offerAll) override;
};
