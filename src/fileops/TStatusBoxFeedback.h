#pragma once
/// The recode engine's feedback inside the interface: progress in the open status or progress
/// box, errors in error boxes, and the Retry/Abort dialog for a file that cannot be opened.

#include "recode/feedback/RecodeFeedback.h"

class TDialog;

class TStatusBoxFeedback : public TRecodeFeedback {
public:
    /// "Reading " or "Writing " and the name in the box, and half the count to its bar.
    void Progress(Step step, const std::string& name, std::int32_t count) override;
    void Report(const std::string& text) override;
    /// Runs the Retry/Abort dialog; true when Retry ended it.
    bool AskRetry(const std::string& name, const std::string& reason) override;

    /// The Retry/Abort dialog, titled with the name, not yet run.
    [[nodiscard]] static TDialog* MakeRetryDialog(const std::string& name,
                                                  const std::string& reason);
};
