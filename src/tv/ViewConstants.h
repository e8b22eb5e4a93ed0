#pragma once
/// State, option, grow-mode, drag-mode, help-context and window constants of the views.

#include <cstdint>

// View state (TView::State).
inline constexpr std::uint16_t sfVisible = 0x0001;
inline constexpr std::uint16_t sfCursorVis = 0x0002;
inline constexpr std::uint16_t sfCursorIns = 0x0004;
inline constexpr std::uint16_t sfShadow = 0x0008;
inline constexpr std::uint16_t sfActive = 0x0010;
inline constexpr std::uint16_t sfSelected = 0x0020;
inline constexpr std::uint16_t sfFocused = 0x0040;
inline constexpr std::uint16_t sfDragging = 0x0080;
inline constexpr std::uint16_t sfDisabled = 0x0100;
inline constexpr std::uint16_t sfModal = 0x0200;
inline constexpr std::uint16_t sfDefault = 0x0400;
inline constexpr std::uint16_t sfExposed = 0x0800;

// View options (TView::Options).
inline constexpr std::uint16_t ofSelectable = 0x0001;
inline constexpr std::uint16_t ofTopSelect = 0x0002;
inline constexpr std::uint16_t ofFirstClick = 0x0004;
inline constexpr std::uint16_t ofFramed = 0x0008;
inline constexpr std::uint16_t ofPreProcess = 0x0010;
inline constexpr std::uint16_t ofPostProcess = 0x0020;
/// Accepted and ignored: every view draws straight to the screen.
inline constexpr std::uint16_t ofBuffered = 0x0040;
inline constexpr std::uint16_t ofTileable = 0x0080;
inline constexpr std::uint16_t ofCenterX = 0x0100;
inline constexpr std::uint16_t ofCenterY = 0x0200;
inline constexpr std::uint16_t ofCentered = 0x0300;
inline constexpr std::uint16_t ofValidate = 0x0400;

// Grow modes (TView::GrowMode): which edges follow the owner's bottom-right corner.
inline constexpr std::uint8_t gfGrowLoX = 0x01;
inline constexpr std::uint8_t gfGrowLoY = 0x02;
inline constexpr std::uint8_t gfGrowHiX = 0x04;
inline constexpr std::uint8_t gfGrowHiY = 0x08;
inline constexpr std::uint8_t gfGrowAll = 0x0F;
inline constexpr std::uint8_t gfGrowRel = 0x10;

// Drag modes (TView::DragMode and DragView's mode).
inline constexpr std::uint8_t dmDragMove = 0x01;
inline constexpr std::uint8_t dmDragGrow = 0x02;
inline constexpr std::uint8_t dmLimitLoX = 0x10;
inline constexpr std::uint8_t dmLimitLoY = 0x20;
inline constexpr std::uint8_t dmLimitHiX = 0x40;
inline constexpr std::uint8_t dmLimitHiY = 0x80;
inline constexpr std::uint8_t dmLimitAll = 0xF0;

// Help contexts.
inline constexpr std::uint16_t hcNoContext = 0;
inline constexpr std::uint16_t hcDragging = 1;

// Window flags (TWindow::Flags).
inline constexpr std::uint8_t wfMove = 0x01;
inline constexpr std::uint8_t wfGrow = 0x02;
inline constexpr std::uint8_t wfClose = 0x04;
inline constexpr std::uint8_t wfZoom = 0x08;

/// A window without a number.
inline constexpr std::int16_t wnNoNumber = 0;

// Window palettes (TWindow::Palette).
inline constexpr std::int16_t wpBlueWindow = 0;
inline constexpr std::int16_t wpCyanWindow = 1;
inline constexpr std::int16_t wpGrayWindow = 2;

// Dialog palettes (TDialog uses the window's Palette field).
inline constexpr std::int16_t dpBlueDialog = 0;
inline constexpr std::int16_t dpCyanDialog = 1;
inline constexpr std::int16_t dpGrayDialog = 2;

// How TGroup::SetCurrent treats the views' sfSelected state.
inline constexpr std::uint8_t normalSelect = 0;
inline constexpr std::uint8_t enterSelect = 1;
inline constexpr std::uint8_t leaveSelect = 2;

// Screen modes (TScreen::ScreenMode); the 43/50-line bit is kept as a flag only.
inline constexpr std::uint16_t smCO80 = 0x0003;
inline constexpr std::uint16_t smFont8x8 = 0x0100;

/// The widest line a view draws. Far wider than the 80 columns the program needs, so that a
/// wide terminal is covered to its last column (views are clamped to this width).
inline constexpr int MaxViewWidth = 1024;
