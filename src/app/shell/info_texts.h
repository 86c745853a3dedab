#pragma once
// The tray menu's two boxes of text: 关于软件 and 使用说明. Nobody waits for their answer; asking
// for one that is open brings it to the front.
#include "app/config/endpoints.h"

class QWidget;

namespace shell {

// Where the program, its film search and its films come from.
void showAbout(QWidget* parent, const config::Endpoints& endpoints);
// How to play an address or a torrent file.
void showInstructions(QWidget* parent);

}  // namespace shell
