/*
 * Words a repair chain as a sentence, carrying the code the text is in from step to step so that
 * each conversion is told against what the one before it wrote.
 */
#include "recode/RepairChain.h"

std::uint8_t RepairChain::DamagedCode() const {
    return Steps.empty() ? OriginalCode : Steps.back().WrittenAs;
}

std::string DescribeRepair(const RepairChain& chain,
                           const std::function<std::string(std::uint8_t)>& name) {
    std::string text;
    std::uint8_t in = chain.OriginalCode;
    for (std::size_t i = 0; i < chain.Steps.size(); ++i) {
        const WrongConversion& step = chain.Steps[i];
        // A conversion done again on its own output reads the same as the one before.
        if (i > 0 && step == chain.Steps[i - 1] && step.WrittenAs == in) {
            text += ", twice";
            // The step writes the code the text is in already, so in stays right without being
            // set.
            continue;
        }
        if (i > 0) text += "; then ";
        text += name(in) + " read as " + name(step.ReadAs);
        if (step.WrittenAs != in) text += ", written as " + name(step.WrittenAs);
        in = step.WrittenAs;
    }
    return text;
}
