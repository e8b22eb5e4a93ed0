#pragma once
/// The interactive mode, which the program entry starts once the batch mode has passed.

/// The application object's life. Returns the exit code.
[[nodiscard]] int RunInteractive();
