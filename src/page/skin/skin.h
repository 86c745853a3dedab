#pragma once

class QWidget;

namespace skin {

// Draws a window with the program's own skin: a style sheet kept in the
// resources, applied unchanged (no colour adjustment) to the window being created.
// Failures (a missing resource) leave the window in the platform style.
void applySkin(QWidget* window);

// Makes the program's compiled-in files (skin, icon) readable under ":/tavoli/".
void loadProgramResources();

}  // namespace skin
