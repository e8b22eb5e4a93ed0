#pragma once
/// The stream of the program's resource file: any error while reading it ends the program
/// with the stream error report.

#include "tv/TBufStream.h"

class TResourceStream : public TBufStream {
public:
    using TBufStream::TBufStream;
    /// Prints "Error in stream: Code = <code> Info = <info>" as a plain line and ends the
    /// process with exit code 1; the stream's status is not set.
    void Error(std::int16_t code, std::int16_t info) override;
};
