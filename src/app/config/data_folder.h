#pragma once
// Where the program keeps the user's data when it is installed: the user's data folder.
#include <string>

namespace config {

// "$XDG_DATA_HOME/tavoli", with XDG_DATA_HOME defaulting to "$HOME/.local/share" (a relative
// XDG_DATA_HOME is ignored, as the base directory rules say); "" when neither gives a folder.
std::string userDataFolder();

}  // namespace config
