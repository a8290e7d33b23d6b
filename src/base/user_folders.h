#pragma once
// The user's own folders as the freedesktop base-directory and user-dirs conventions name them.
// Only the environment and the user's own configuration are read; nothing is created here.
#include <filesystem>
#include <string>

namespace korvel {

// $HOME, else the home folder of the account, else the system's temporary folder.
std::filesystem::path UserHomeFolder();

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::filesystem::path UserDataFolder();

// XDG_DOCUMENTS_DIR from user-dirs.dirs in $XDG_CONFIG_HOME (else ~/.config), else ~/Documents
// when it is a folder, else the home folder.
std::filesystem::path UserDocumentsFolder();

// The name a well-known folder (desktop, videos, pictures ...) goes by wherever it is shown: its
// own name, which the user-dirs configuration already gives in the user's language. A toolkit's
// generic name ("Movies") would not match the folder the user sees in a file manager.
std::string UserFolderDisplayName(const std::filesystem::path& folder);

}  // namespace korvel
