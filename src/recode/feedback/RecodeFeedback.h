#pragma once
/// What the recode engine tells and asks while it copies. The engine does the work; the
/// interface shows progress in its boxes and asks in a dialog, the start-up code writes plain
/// lines, and neither is known to the engine.

#include <cstdint>
#include <string>

class TRecodeFeedback {
public:
    /// Reading and writing a file; flushing what was written to the disk (no name); putting a
    /// written copy in its target's place.
    enum class Step { Reading, Writing, Flushing, Replacing };
    enum class Answer { Yes, No, All };
    enum class ReplaceAnswer { Yes, All, No, Cancel };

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
    /// The target of a copy exists: Yes replaces it, All it and every later one of the command,
    /// No leaves it and skips that file, Cancel ends the command. With no one to ask, nothing is
    /// replaced.
    virtual ReplaceAnswer AskReplace(const std::string& target) {
        static_cast<void>(target);
        return ReplaceAnswer::No;
    }
    /// Asked between files: true when the user wants the work to stop here (what is done stays
    /// done, the rest stays as it was).
    virtual bool StopRequested() { return false; }
};
