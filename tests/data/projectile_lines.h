// Lines of a projectile file as the previous version wrote them and as a spreadsheet or
// an editor leaves them, with what each is: the record the database's reader makes of
// it (and the saver writes back), what a merge makes of it, and which of its number
// fields the Select Projectile editor refuses when they are typed into it. One table for
// the reader, the saver's round trip, the merge and the editor.
#pragma once

#include <string>
#include <vector>

namespace d3test {

struct ProjectileLineCase {
  const char* what;
  std::string line;    // without its line end
  const char* record;  // "group|name|calibre|weight|BC|law" as the saver writes it; nullptr: no record
  std::string merged;  // "" when a merge takes it with those values, else why it is refused
  const char* editor;  // the number fields the editor refuses ("calibre weight BC"), "" none
};

// The merge's reasons.
inline const std::string MergeOtherGroup = "with a group other than the one its calibre gives";
inline const std::string MergeWeightOutside = "with a weight outside 4.00 to 1000.00 grain";
inline const std::string MergeCalibreOutside = "with a calibre outside 0.100 to 1.000 inch";
inline const std::string MergeNoLaw = "with a drag law that is none of G1, GA, GA2, GS, RA4, G7, SLG0, SLG1, WC0";

inline const std::vector<ProjectileLineCase>& ProjectileLineCases() {
  static const std::vector<ProjectileLineCase> cases = {
      // as the previous version wrote them (its merge kept control bytes in names)
      {"a plain record", "1\tPlain\t0.177\t8.44\t0.0195\tGA2", "1|Plain|0.177|8.44|0.0195|GA2", "", ""},
      {"a VT in the name", "1\tVT\vPellet\t0.177\t8.44\t0.0195\tGA2", "1|VT Pellet|0.177|8.44|0.0195|GA2", "", ""},
      {"an FF in the name", "3\tFF\fPellet\t0.220\t15.89\t0.0280\tGA2", "3|FF Pellet|0.220|15.89|0.0280|GA2", "", ""},
      {"an ESC in the name", "1\tESC\x1b[1mPellet\t0.177\t8.44\t0.0195\tG1", "1|ESC [1mPellet|0.177|8.44|0.0195|G1",
       "", ""},
      {"a DEL ending the name", "5\tDEL Slug\x7f\t0.300\t44.50\t0.0634\tSLG0", "5|DEL Slug|0.300|44.50|0.0634|SLG0",
       "", ""},
      {"a Latin-1 name", "1\tM\xFCller\t0.177\t8.00\t0.0200\tGA2", "1|M\xC3\xBCller|0.177|8.00|0.0200|GA2", "", ""},
      {"a group of an older file", "7\tOld Group\t0.05\t5000\t0\tG7", "7|Old Group|0.050|5000.00|0.0000|G7",
       MergeCalibreOutside, "calibre weight BC"},
      // as a spreadsheet or an editor leaves them
      {"a blank after the drag law", "1\tBlank Law\t0.177\t8.44\t0.0195\tGA2 ", "1|Blank Law|0.177|8.44|0.0195|GA2",
       "", ""},
      {"blanks around every field", " 1 \t Blanks \t 0.177 \t 8.44 \t 0.0195 \t GA2 ",
       "1|Blanks|0.177|8.44|0.0195|GA2", "", ""},
      {"a trailing TAB", "1\tTrailing\t0.177\t8.44\t0.0195\tGA2\t", "1|Trailing|0.177|8.44|0.0195|GA2", "", ""},
      {"two empty fields after the last", "1\tTwo Empty\t0.177\t8.44\t0.0195\tGA2\t \t",
       "1|Two Empty|0.177|8.44|0.0195|GA2", "", ""},
      {"decimal commas", "1\tComma\t0,177\t8,14\t0,0195\tGA2", "1|Comma|0.177|8.14|0.0195|GA2", "", ""},
      {"a law in small letters", "5\tSmall Law\t0.300\t44.50\t0.0634\tslg1", "5|Small Law|0.300|44.50|0.0634|SLG1",
       "", ""},
      {"GL, which the saver writes as G1", "3\tGlide\t0.220\t15.00\t0.0300\tGL", "3|Glide|0.220|15.00|0.0300|G1",
       "", ""},
      {"group 0", "0\tNo Group\t0.177\t8.44\t0.0195\tGA2", nullptr, MergeOtherGroup, ""},
      {"a negative group", "-2\tNegative\t0.177\t8.44\t0.0195\tGA2", nullptr, MergeOtherGroup, ""},
      {"a seventh field", "1\tSeventh\t0.177\t8.44\t0.0195\tGA2\tnote", nullptr, "with more than 6 fields", ""},
      {"five fields", "1\tFive\t0.177\t8.44\t0.0195", nullptr, "with fewer than 6 fields", ""},
      {"a law with a blank inside", "1\tSpaced Law\t0.177\t8.44\t0.0195\tG 7", nullptr, MergeNoLaw, ""},
      {"a law that is none", "1\tNo Such Law\t0.177\t8.44\t0.0195\tXYZ", nullptr, MergeNoLaw, ""},
      {"KCd, which no record takes", "1\tConstant\t0.177\t8.44\t0.0195\tKCd", nullptr, MergeNoLaw, ""},
      {"an empty law", "1\tNo Law\t0.177\t8.44\t0.0195\t", nullptr, MergeNoLaw, ""},
      {"letters after a weight", "1\tTail\t0.177\t8.44x\t0.0195\tGA2", nullptr, MergeWeightOutside, "weight"},
      {"a thousands separator", "5\tThousands\t0.500\t1,000.00\t0.5000\tG1", nullptr, MergeWeightOutside, "weight"},
      {"a weight that is no number", "1\tNaN\t0.177\tnan\t0.0195\tGA2", nullptr, MergeWeightOutside, "weight"},
  };
  return cases;
}

}  // namespace d3test
