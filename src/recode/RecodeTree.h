#pragma once
/// Recoding every file of a directory tree in place: the files whose DOS names match a mask, in
/// the directory and all below it, from one source code or each from the code found in it
/// (AUTO), as one operation of the undo store. The files are written in batches that reach the
/// disk together, so that a tree of many small files costs about one wait for the disk per
/// batch instead of one per file.

#include "recode/AutoSource.h"
#include "recode/TCodeConverter.h"

#include <cstdint>
#include <string>
#include <vector>

struct TreeFileReport {
    enum class Outcome {
        Recoded,
        /// Nothing to change: ASCII only, already in the target code, or another name of a
        /// file recoded already.
        Unchanged,
        /// Left as it is because its code is not clear, or it holds no Cyrillic text; also a
        /// directory that could not be read.
        Skipped,
        Failed,
    };
    /// The host path below the tree's root ("." for the root itself).
    std::string Relative;
    Outcome Result = Outcome::Failed;
    /// The code it was recoded from; 0 when it was not recoded.
    std::uint8_t Source = 0;
    /// Characters that have no counterpart in the target.
    std::uint64_t Lost = 0;
    /// Why it was left or failed, or what else there is to say.
    std::string Note;
};

class TreeRecodeFeedback {
public:
    virtual ~TreeRecodeFeedback() = default;
    /// Once the tree is known, before any file.
    virtual void Found(std::size_t files) = 0;
    /// Each file once it is done (a recoded file once its new content took its place), in
    /// the order of the tree; `done` files of `total` are finished.
    virtual void FileDone(const TreeFileReport& report, std::size_t done, std::size_t total) = 0;
    /// A symbolic link met on the way (neither followed nor recoded).
    virtual void LinkLeft(const std::string& relative) = 0;
};

struct TreeSummary {
    std::size_t Recoded = 0, Unchanged = 0, Skipped = 0, Failed = 0;
    /// The operation of the undo store, 0 when nothing was kept; and what it could not keep.
    std::uint64_t UndoOperation = 0;
    std::vector<std::string> UndoProblems;
};

struct TreeRecodeRequest {
    std::string Directory;
    std::string Mask = "*.*";
    /// 0 for AUTO: each file's code comes from the detector.
    std::uint8_t Source = 0;
    std::uint8_t Target = 0;
    LineEnds Ends = LineEnds::AsTheyAre;
    SourceDetector Detector;
};

/// Error 3 (and nothing done) when the directory is not there.
[[nodiscard]] dos::DosError RecodeTree(const TreeRecodeRequest& request,
                                       TreeRecodeFeedback& feedback, TreeSummary& summary);
