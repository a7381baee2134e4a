// Painting of the skin's controls.
#pragma once

#include <windows.h>

#include "app/skin_rules.h"

struct ButtonPaintState {
  ButtonState state;
  bool focused;    // it has the focus and the keyboard cues show it
  bool isDefault;  // BS_DEFPUSHBUTTON, as in message boxes
  std::uint32_t dpi;  // of the button's window: every size the skin draws follows it
};

// Draws the whole push button `button` into `dc` (its client area), off
// screen first so that nothing flickers.
void PaintPushButton(HWND button, HDC dc, std::int32_t scheme, const ButtonPaintState& paint);

// A frame in the scheme's colour on the outer edge of a bordered control,
// one pixel wide at 96 DPI (FrameWidthAtDpi); as much again inside it, where
// the border is a client edge, takes the control's face colour (white when
// `whiteFace`) so that the frame stands alone.
void PaintControlFrame(HWND control, std::int32_t scheme, bool whiteFace, std::uint32_t dpi);

// True for a control with any border: WS_BORDER or an edge extended style.
bool HasBorder(HWND control);
