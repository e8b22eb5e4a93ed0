#include "recode/TCopyItem.h"

#include "dos/Dos.h"

TCopyItem::Chunk::Chunk(std::size_t size) : Size(size) {
    if (size > 0) Data = static_cast<std::uint8_t*>(dos::BudgetAlloc(size));
}

TCopyItem::Chunk::~Chunk() {
    if (Data != nullptr) dos::BudgetFree(Data, Size);
}

TCopyItem::TCopyItem(const std::string& dstName, const std::string& srcName)
    : DstName(dstName), SrcName(srcName) {}

TCopyItem::~TCopyItem() {
    FreeBuffers();
}

void TCopyItem::FreeBuffers() {
    Buffers.clear();
}
