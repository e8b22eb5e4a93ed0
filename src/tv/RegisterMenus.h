#pragma once
/// Stream registration of the menu bar, menu box and status line.

void RegisterMenus();
