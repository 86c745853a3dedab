#pragma once

namespace desktop {

// On a machine without a GPU, Qt would draw the browsers through Mesa's software
// OpenGL, which costs about 45 MB and a quarter of a second at start for nothing;
// Qt's software scene graph draws the same pages cheaper. Call before the
// QApplication exists. A QT_QUICK_BACKEND the user set is left alone.
void chooseRenderingForThisMachine();

}  // namespace desktop
