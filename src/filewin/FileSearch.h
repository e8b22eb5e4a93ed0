#pragma once
/// cmSearch: the search criteria dialog, then a search window on the desktop.

/// Asks for the mask and the starting directory and, unless cancelled, starts the search in a
/// window of its own; the user goes on working while it runs.
void StartSearch();
