#pragma once
/// Finding the chain of wrong conversions that damaged a text: every chain of one or two
/// conversions between the codes of the list is undone, the undone text is read in every
/// code, and the best reading is offered when it is clearly better than every plain one.

#include "recode/DetectCode.h"
#include "recode/RepairChain.h"

#include <optional>
#include <span>

/// A repair is offered when it scores at least this many nats above the best plain decoding,
/// at least RepairGainPerChange for each character it changes, and changes at least
/// RepairLeastChangedBytes byte values: a repair that changes one or two letters is as likely
/// to be a quirk of the statistics.
inline constexpr double RepairMinGain = 10.0;
inline constexpr double RepairGainPerChange = 1.0;
inline constexpr std::size_t RepairLeastChangedBytes = 3;

struct RepairFinding {
    RepairChain Chain;
    /// Score of the repaired text in nats, and how far it is above the best plain decoding.
    double Score = 0;
    double Gain = 0;
    /// Characters of the best plain decoding that the repair changes (for a repair through
    /// UTF-8, its Cyrillic letters).
    std::size_t Changed = 0;
    /// How many byte values of the text read as other characters than in that decoding.
    std::size_t ChangedBytes = 0;
    /// Index into DetectLanguageNames.
    int Language = 0;
    /// Another chain as simple scores about as well and undoes the text to other bytes.
    bool Ambiguous = false;

    /// The repair is worth offering.
    [[nodiscard]] bool Clear() const;
};

/// The best-scoring chain, however little it gains; nullopt for ASCII text or when no chain
/// can have given the text.
[[nodiscard]] std::optional<RepairFinding> BestRepair(std::span<const std::uint8_t> text,
                                                      const DetectCodeList& codes);

/// The best repair of the first DetectSampleBytes of the text when it is clear; nullopt when
/// none is clearly better than reading the text as it is. Conversions that read as UTF-8 are not
/// tried: text that was no UTF-8 does not survive being read as UTF-8.
[[nodiscard]] std::optional<RepairFinding> FindRepair(std::span<const std::uint8_t> text,
                                                      const DetectCodeList& codes);
