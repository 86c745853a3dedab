#pragma once

namespace desktop {

// Whether an assistive technology (a screen reader, a magnifier, a test walking the
// accessibility tree) asked the desktop for accessibility: the AT-SPI bus's IsEnabled or
// ScreenReaderEnabled on the session bus, or Qt's own switch to keep it always on.
bool assistiveTechnologyActive();

// The browsers' pages are built for assistive technology only when one is active: Chromium's
// renderer accessibility costs time and memory with every page. Call after the QApplication
// exists and before the first browser is made.
void enableWebAccessibilityWhenNeeded();

}  // namespace desktop
