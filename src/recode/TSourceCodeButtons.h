#pragma once
/// The source list of a code dialog: "Auto" first, then one item per code. Its data is the word
/// of CodeChoice: AutoSourceItem for Auto, else the code number - 1, as in a plain code list.

#include "recode/TCodeRadioButtons.h"

#include <cstdint>

class TSourceCodeButtons : public TCodeRadioButtons {
public:
    explicit TSourceCodeButtons(const TRect& bounds);

    void GetData(void* rec) override;
    void SetData(const void* rec) override;
    /// Marks and focuses the item of a code (0 for Auto).
    void MarkCode(std::uint8_t code);
    /// The marked code; 0 for Auto.
    [[nodiscard]] std::uint8_t MarkedCode() const;
};

/// The item text of Auto; t is its hot key, a letter no shipped code name starts with.
inline constexpr const char* AutoItemText = "Au~t~o";
