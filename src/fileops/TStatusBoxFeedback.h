#pragma once
/// The recode engine's feedback inside the interface: progress in the open status or progress
/// box, errors in error boxes, the Retry/Abort dialog for a file that cannot be opened, the
/// Yes/No(/All) question before a recoding that loses characters replaces anything, the
/// Yes/All/No/Cancel question before a copy replaces a file, and Esc between files.

#include "recode/feedback/RecodeFeedback.h"

class TDialog;

class TStatusBoxFeedback : public TRecodeFeedback {
public:
    /// "Reading " or "Writing " and the name in the box, and half the count to its bar.
    void Progress(Step step, const std::string& name, std::int32_t count) override;
    void Report(const std::string& text) override;
    /// Runs the Retry/Abort dialog; true when Retry ended it.
    bool AskRetry(const std::string& name, const std::string& reason) override;
    /// Runs the replace question; Esc answers Cancel.
    ReplaceAnswer AskReplace(const std::string& target) override;
    /// Reads what was typed meanwhile: after an Esc, asks whether to stop.
    bool StopRequested() override;

    /// Runs the loss question; Esc answers No.
    Answer AskRecodeAnyway(const std::string& question, bool offerAll) override;

    /// The Retry/Abort dialog, titled with the name, not yet run.
    [[nodiscard]] static TDialog* MakeRetryDialog(const std::string& name,
                                                  const std::string& reason);
    /// The loss question with Yes (cmYes, focused), No (cmNo) and, when offered, All (cmOK),
    /// not yet run.
    [[nodiscard]] static TDialog* MakeLossDialog(const std::string& question, bool offerAll);
    /// The replace question with Yes (cmYes, focused), All (cmOK), No (cmNo) and Cancel
    /// (cmCancel), not yet run.
    [[nodiscard]] static TDialog* MakeReplaceDialog(const std::string& target);
};
