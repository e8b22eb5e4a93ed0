#pragma once
/// What the recode engine tells and asks while it copies. The engine does the work; the
/// interface shows progress in its boxes and asks in a dialog, the start-up code writes plain
/// lines, and neither is known to the engine.

#include <cstdint>
#include <string>

class TRecodeFeedback {
public:
    enum class Step { Reading, Writing };
    enum class Answer { Yes, No, All };

    virtual ~TRecodeFeedback() = default;
    /// After each chunk: the file read or written and the bytes moved.
    virtual void Progress(Step step, const std::string& name, std::int32_t count) = 0;
    /// A line of text for the user: what went wrong.
    virtual void Report(const std::string& text) = 0;
    /// The file cannot be opened for the reason given; true to try again, false to give up.
    virtual bool AskRetry(const std::string& name, const std::string& reason) = 0;
    /// A recoding would lose characters, as the question says: Yes lets it go on, No keeps what
    /// it would replace. With `offerAll`, All answers Yes for this file and every later one of
    /// the same command.
    virtual Answer AskRecodeAnyway(const std::string& question, bool offerAll) = 0;
};
