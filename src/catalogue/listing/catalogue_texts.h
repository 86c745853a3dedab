#pragma once
#include <string>

// The fixed texts the catalogue matches and builds, as GBK bytes. The listing patterns copy
// the catalogue site's markup character for character, indentation and CR LF included.
namespace listing {

const std::string& CategoryPattern();  // 13 groups, lines joined by CR LF, none after the last
const std::string& SearchPattern();    // 13 groups, every line ended by CR LF
const std::string& PagerPattern();     // "页次:1/(.*?)页": only a first page carries it
const std::string& FilmPagePattern();  // one play-address block per match
const std::string& SearchMarker();     // "搜索": the remark of a search row and the search mode

}  // namespace listing
