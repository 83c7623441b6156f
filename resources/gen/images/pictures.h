// The built-in pictures, each drawn at its final size on a transparent or opaque
// ground as its use needs.
#pragma once

#include "platform/base/png.h"

RgbaImage DrawLogo(int size);                  // 0 (192) and 62 (40): the ball with the name
RgbaImage DrawMenuIcon(bool black);            // 60, 61: six lines, 12 x 27
RgbaImage DrawPlusIcon(bool black);            // 63, 64: 12 x 12
RgbaImage DrawMinusIcon(bool black);           // 65, 66: 12 x 12
RgbaImage DrawScissors(bool bladesRight);      // 67 (right), 68 (left): 50 x 50

RgbaImage DrawRatPicture();       // 71: 368 x 214
RgbaImage DrawRabbitPicture();    // 72: 720 x 432
RgbaImage DrawSquirrelPicture();  // 73: 520 x 392

RgbaImage DrawRatTarget();       // 74: 266 x 226
RgbaImage DrawRabbitTarget();    // 75: 226 x 338
RgbaImage DrawSquirrelTarget();  // 76: 190 x 262
RgbaImage DrawRookTarget();      // 77: 194 x 290
RgbaImage DrawMagpieTarget();    // 78: 298 x 246

// The outlines the targets and the pictures share, in the target's pixels
// (rat 266 x 226, rabbit 226 x 338, squirrel 190 x 262), all facing left.
#include <vector>

#include "raster.h"

Path RatBody();
std::vector<Pt> RatTailLine();
Contour RatEar();
Path RabbitBody();
Path SquirrelBody();
std::vector<Pt> SquirrelTailLine();
double SquirrelTailWidth(double t);  // t 0 at the root .. 1 at the tip
