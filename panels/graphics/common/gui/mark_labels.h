// Range labels beside reticle marks, drawn in two passes so that a label hides the
// reticle lines under it without changing the background: first every label's box in
// the colour found beside it (FindDrawnColourNear: the tint, a band or white, never an
// ink colour), then every text without background.
//
// How a panel uses it: measure each label's text in its font (SetDrawingFont, TextWidth,
// TextHeight), fill one MarkLabel per label with the panel's own positions, then call
// DrawMarkLabels once with all of them, in the order the boxes are to be drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MarkLabel {
  std::string text;
  int64_t font = 0;    // font handle of the text
  int64_t colour = 0;  // text colour
  double textX = 0, textY = 0;                     // top-left corner of the text
  double boxX = 0, boxY = 0, boxWidth = 0, boxHeight = 0;  // the box behind it
  double probeX = 0, probeY = 0;                   // where the box's colour is looked for
  int64_t fallback = 0xFFFFFF;  // the box's colour where the probe finds none
};

// Pass 1 in drawing mode 0: each box (no box of negative size) in the colour
// FindDrawnColourNear gives at the rounded probe point, the label's fallback when that is 0. Pass 2 in
// transparent mode: each text in its font and colour. Leaves the transparent mode set.
void DrawMarkLabels(const std::vector<MarkLabel>& labels);
