#pragma once
#include <string>

// The fixed texts the catalogue matches and builds, as GBK bytes. The listing patterns copy
// the catalogue site's markup character for character, indentation and CR LF included.
namespace listing {

const std::string& categoryPattern();  // 13 groups, lines joined by CR LF, none after the last
const std::string& searchPattern();    // 13 groups, every line ended by CR LF
const std::string& pagerPattern();     // "页次:1/(.*?)页": only a first page carries it
const std::string& filmPagePattern();  // one play-address block per match
const std::string& searchMarker();     // "搜索": the remark of a search row and the search mode

}  // namespace listing
