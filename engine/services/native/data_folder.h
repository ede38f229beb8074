#pragma once
#include <string>

namespace engine {

// The user's data folder for this game: $XDG_DATA_HOME/zorv, else ~/.local/share/zorv. Not created here.
std::string User_Data_Folder();

// Creates `folder` and its parents; false with `error` set when it cannot.
bool Make_Folders(const std::string& folder, std::string& error);

}  // namespace engine
