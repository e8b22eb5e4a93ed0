/*
 * Ties a block of pool memory to the life of its Chunk, which gives it back with the size it was
 * taken with.
 */
#include "recode/TCopyItem.h"

#include "dos/BlockPool.h"

TCopyItem::Chunk::Chunk(dos::BlockPool& pool, std::size_t size) : Size(size), Pool(pool) {
    // Size 0 takes nothing: Data stays null and Valid() holds.
    if (size > 0) Data = static_cast<std::uint8_t*>(Pool.Take(size));
}

TCopyItem::Chunk::~Chunk() {
    if (Data != nullptr) Pool.Give(Data, Size);
}

TCopyItem::TCopyItem(const std::string& dstName, const std::string& srcName)
    : DstName(dstName), SrcName(srcName) {}

TCopyItem::~TCopyItem() {
    FreeBuffers();
}

void TCopyItem::FreeBuffers() {
    Buffers.clear();
}
