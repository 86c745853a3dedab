#pragma once
// What a window manager does when the user clicks a window's close box: WM_DELETE_WINDOW sent to
// the top-level window of process pid titled title (UTF-8), waiting up to 30 s for it to show.
// False when no such window appeared. Kept apart: the X11 headers' macros clash with others.
#include <sys/types.h>

#include <string>

bool clickCloseBox(pid_t pid, const std::string& title);
