/*
 * All boxes are drawn first, then all texts, so no later box covers an earlier label's text.
 */
#include "panels/graphics/common/gui/mark_labels.h"

#include "panels/plots/drawing/drawing.h"
#include "platform/qt/gui.h"

void DrawMarkLabels(const std::vector<MarkLabel>& labels) {
  SetDrawingMode(DrawingModeDefault);
  for (const MarkLabel& label : labels) {
    int probeX = 0, probeY = 0;
    // A probe PixelOf cannot convert skips only this box; its text is still drawn.
    if (!PixelOf(label.probeX, probeX) || !PixelOf(label.probeY, probeY)) continue;
    int64_t colour = FindDrawnColourNear(probeX, probeY);
    if (colour == 0) colour = label.fallback;
    PxBox(label.boxX, label.boxY, label.boxWidth, label.boxHeight, colour);
  }
  SetDrawingMode(DrawingModeTransparent);
  int64_t font = -1;
  for (const MarkLabel& label : labels) {
    // Starting from -1 forces a font set for the first label; later labels switch font only on a
    // change.
    if (label.font != font) {
      font = label.font;
      SetDrawingFont(font);
    }
    PxText(label.textX, label.textY, label.text, label.colour);
  }
}
