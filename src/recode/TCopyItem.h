#pragma once
/// One file read by the recode engine and waiting to be written.

#include "tv/Objects.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TCopyItem : public TObject {
public:
    /// A block of the file's data in memory charged to the heap budget.
    class Chunk {
    public:
        /// Null Data when the budget refuses the block.
        explicit Chunk(std::size_t size);
        ~Chunk();
        Chunk(const Chunk&) = delete;
        Chunk& operator=(const Chunk&) = delete;
        [[nodiscard]] bool Valid() const { return Size == 0 || Data != nullptr; }

        std::uint8_t* Data = nullptr;
        std::size_t Size = 0; ///< bytes allocated
        std::size_t Used = 0; ///< bytes of the target's data in it
        /// Bytes of the source it stands for: the progress of writing it, so that the bar fills
        /// once whether the target is longer than its source (UTF-8) or not.
        std::size_t Source = 0;
    };

    /// The names are kept whole: a path cut short could name another file.
    TCopyItem(const std::string& dstName, const std::string& srcName);
    ~TCopyItem() override;

    /// Releases every chunk still held.
    void FreeBuffers();

    std::string DstName;
    std::string SrcName;
    std::uint32_t SrcTime = 0;
    /// Bytes of the target's data held in Buffers (those of the source when copied as is).
    std::int64_t ByteCount = 0;
    std::vector<std::unique_ptr<Chunk>> Buffers;
    std::int64_t DstPos = 0;
    bool CreateNew = true;
    /// The target was not written whole (write access refused, short write).
    bool Failed = false;
    /// The engine has opened the target for writing this file.
    bool Touched = false;
    /// The source was read whole; its log entry is written once the target is written.
    bool ReadWhole = false;
    /// The user declined the loss of characters: the copy is dropped.
    bool Declined = false;
    /// The data was recoded (not copied as is), with these code names; such a copy is logged.
    bool Recoded = false;
    std::string SourceCodeName;
    std::string TargetCodeName;
    /// How many characters the target code lacks, for the log; empty when none were lost.
    std::string LostLine;
};
