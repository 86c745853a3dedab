#pragma once
// Windows placed within the part of the screen a window may use (the screen less panels and
// trays), so that no title bar or button ends up where the user cannot reach it.
#include <QRect>

class QWidget;

namespace screen_placement {

// The frame moved, and made smaller where it is larger than the area, so that it lies within
// the available area. A frame that lies within it already comes back unchanged.
QRect frameWithin(const QRect& frame, const QRect& available);

// A frame of the given outer size, made smaller where the area is smaller, centred on the area.
QRect frameCentredIn(const QSize& outer, const QRect& available);

// The available area of the screen the window is on.
QRect availableArea(const QWidget* window);

// The window on the screen, the window manager's frame included.
QRect outerFrame(const QWidget* window);

// Gives a top-level window the frame wanted (outer geometry, the window manager's frame
// included), as far as the frame is known now.
void placeFrame(QWidget* window, const QRect& wanted);

// Brings a shown window in its normal state within the available area now, where it is not.
void placeWithinScreen(QWidget* window);

// The same now and again while the window manager frames a window just shown.
void placeWithinScreenWhileFraming(QWidget* window);

// Gives a window just shown or restored the frame wanted, now and again while the window manager
// frames it: the frame's size is known only once it has.
void placeFrameWhileFraming(QWidget* window, const QRect& wanted);

// Each time the window is shown, and while the window manager frames it, its frame is brought
// within the available area; a window that lies within it is left where it is.
void keepWithinScreen(QWidget* window);

}  // namespace screen_placement
