#pragma once
/// The line under a file list with the count and byte total of the tagged files, kept from the
/// list's tag notifications.

#include "filewin/TTotalsPane.h"

class TTagTotalsPane : public TTotalsPane {
public:
    explicit TTagTotalsPane(const TRect& bounds);

    /// cmRescanFiles and cmDirFocused reset it; cmTagChanged adds or subtracts the entry.
    void HandleEvent(TEvent& event) override;
    [[nodiscard]] std::string LineText() const override;
};
