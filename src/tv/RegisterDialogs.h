#pragma once
/// Registers the stream types of the dialog controls (buttons, input lines, labels, texts,
/// clusters, history icons, list boxes, validators).

void RegisterDialogs();
