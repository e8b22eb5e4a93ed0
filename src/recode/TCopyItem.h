#pragma once
/// One file read by the recode engine and waiting to be written.

#include "dos/Dos.h"
#include "dos/SafeReplace.h"
#include "dos/TargetName.h"
#include "tv/Objects.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dos {
class BlockPool;
}

class TCopyItem : public TObject {
public:
    /// A block of the file's data in memory, taken from the engine's pool and charged to the
    /// heap budget.
    class Chunk {
    public:
        /// Null Data when the budget refuses the block.
        Chunk(dos::BlockPool& pool, std::size_t size);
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

    private:
        dos::BlockPool& Pool;
    };

    /// Where the copy goes.
    enum class Placement {
        Path,    ///< DstName as the DOS rules resolve it
        IntoDir, ///< DstDir, under the source's own host name
        InPlace, ///< the source itself, replaced by its recoded copy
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
    /// The target was not written whole (write access refused, short write, not replaced).
    bool Failed = false;
    /// The engine has begun the new content of the target.
    bool Touched = false;
    /// The source was read whole; its log entry is written once the target is written.
    bool ReadWhole = false;
    /// The user declined the loss of characters: the copy is dropped.
    bool Declined = false;
    /// The new content took the target's place.
    bool Committed = false;
    /// The data was recoded (not copied as is), with these code names; such a copy is logged.
    bool Recoded = false;
    std::string SourceCodeName;
    std::string TargetCodeName;
    /// How many characters the target code lacks, for the log; empty when none were lost.
    std::string LostLine;

    Placement Where = Placement::Path;
    /// The entry a list showed for the source, when known.
    dos::FileId Listed;
    /// The directory of an IntoDir copy, as it was given.
    std::string DstDir;
    /// The target once found (when the source was first opened).
    dos::TargetName Target;
    /// The source as it was when its reading began: if it changes before its copy takes the
    /// target's place, nothing is replaced.
    dos::FileStamp SrcStamp;
    /// The host path the source was opened at, for the log.
    std::string SrcHost;
    /// The new content while it is written: it lasts over the flushes of a file read in parts.
    std::unique_ptr<dos::SafeReplace> Output;
};
