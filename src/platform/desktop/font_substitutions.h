#pragma once

namespace desktop {

// The windows name Windows faces: "宋体" for the address box and the Kai face 华文行楷 for the
// category labels. Linux has neither, and the face a missing name falls back to is a thin Latin
// serif with borrowed Chinese letters. This maps those names (and their other spellings) to the
// CJK faces installed with the program (Noto CJK, AR PL UKai) through Qt's font substitution,
// so a window just asks for "宋体" or "华文行楷". Call before any window is shown.
void substituteChineseFaces();

}  // namespace desktop
