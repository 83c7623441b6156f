// tolv-gen-images: draws the program's built-in pictures.
//
//   tolv-gen-images out-folder/
//
// writes "<number>.png" for every picture the program carries: the logo (0), the
// input-panel icons (60 to 66), the scissors of the scope tape (67, 68), the
// animal pictures (71 to 73) and the field-target silhouettes (74 to 78). The
// drawing uses no fonts and no system library beyond the PNG encoder, so a rebuild
// writes the same files byte for byte.
#include <cstdio>
#include <string>

#include "pictures.h"
#include "platform/base/png.h"

namespace {

struct Picture {
  int number;
  int width;
  int height;
  RgbaImage (*draw)();
};

const Picture Pictures[] = {
    {0, 192, 192, [] { return DrawLogo(192); }},
    {60, 12, 27, [] { return DrawMenuIcon(false); }},
    {61, 12, 27, [] { return DrawMenuIcon(true); }},
    {62, 40, 40, [] { return DrawLogo(40); }},
    {63, 12, 12, [] { return DrawPlusIcon(false); }},
    {64, 12, 12, [] { return DrawPlusIcon(true); }},
    {65, 12, 12, [] { return DrawMinusIcon(false); }},
    {66, 12, 12, [] { return DrawMinusIcon(true); }},
    {67, 50, 50, [] { return DrawScissors(true); }},
    {68, 50, 50, [] { return DrawScissors(false); }},
    {71, 368, 214, DrawRatPicture},
    {72, 720, 432, DrawRabbitPicture},
    {73, 520, 392, DrawSquirrelPicture},
    {74, 266, 226, DrawRatTarget},
    {75, 226, 338, DrawRabbitTarget},
    {76, 190, 262, DrawSquirrelTarget},
    {77, 194, 290, DrawRookTarget},
    {78, 298, 246, DrawMagpieTarget},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tolv-gen-images out-folder/\n");
    return 2;
  }
  std::string folder = argv[1];
  if (!folder.empty() && folder.back() != '/') folder += '/';
  int failures = 0;
  for (const Picture& p : Pictures) {
    const RgbaImage image = p.draw();
    const std::string path = folder + std::to_string(p.number) + ".png";
    if (image.width != p.width || image.height != p.height || !SavePngFile(path, image)) {
      std::fprintf(stderr, "tolv-gen-images: could not write %s\n", path.c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
