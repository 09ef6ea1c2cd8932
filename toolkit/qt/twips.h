// Places and sizes of the window are given in twips (1/1440 inch).
#pragma once

#include <QRect>
#include <cmath>

namespace quorvex {

inline int TwipsToPixels(int twips, double logical_dpi) {
  return static_cast<int>(std::lround(twips * logical_dpi / 1440.0));
}

inline QRect TwipsToPixels(int left, int top, int width, int height, double logical_dpi) {
  return QRect(TwipsToPixels(left, logical_dpi), TwipsToPixels(top, logical_dpi),
               TwipsToPixels(width, logical_dpi), TwipsToPixels(height, logical_dpi));
}

}  // namespace quorvex
