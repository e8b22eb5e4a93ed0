#pragma once

/// Registers the stream types of the views, groups, windows, dialogs, scroll bars, scrollers,
/// list viewers, background and desktop.
void RegisterViews();
