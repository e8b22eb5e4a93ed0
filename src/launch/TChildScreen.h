#pragma once
/// The plain screen a child program runs on, while the interface is suspended: where the
/// "press any key" text goes and where that key comes from. Tests install their own.

#include <string_view>

class TChildScreen {
public:
    virtual ~TChildScreen() = default;
    /// Writes to standard output at the cursor, without a line break.
    virtual void Write(std::string_view text);
    /// Waits for one key on the controlling terminal in its plain mode and swallows it (with the
    /// rest of its escape sequence); returns at once when there is no terminal.
    virtual void WaitForKey();

    /// The installed screen (the real one unless a test installed another).
    static TChildScreen& Current();
    /// Installs a screen (not owned); null puts the real one back.
    static void Install(TChildScreen* screen);
};
