#pragma once
// The program's file dialogs: Open and Save As of effect files, and the
// texture's Open of Set Texture.

#include <optional>
#include <string>

#include "app/core/FileCommandHost.h"

// Shows the dialog `choice` asks for; the path chosen, nothing when
// cancelled.
std::optional<std::string> ShowFileDialog(const FileCommandHost::FileChoice& choice);
