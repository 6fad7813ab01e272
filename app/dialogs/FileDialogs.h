#pragma once
// The program's file dialogs: Open and Save As of effect files, and the
// texture's Open of Set Texture.
//
// A dialog starts in the folder it is given (the open document's), else in
// the folder it was last used in, else in the user's home. The last folder
// of each dialog is kept in the settings file, in [Folders] as Open,
// SaveAs and SetTexture. An Open dialog preselects the proposed name only
// when that file is in its folder.

#include <optional>
#include <string>

#include "app/core/FileCommandHost.h"

// Shows the dialog `choice` asks for; the path chosen, nothing when
// cancelled.
std::optional<std::string> ShowFileDialog(const FileCommandHost::FileChoice& choice);
