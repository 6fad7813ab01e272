#pragma once
#include "export/FrameWriter.h"

// One RGBA PNG with the frames in a grid, and the JSON with the same stem
// beside it; both appear together in Finish.
std::unique_ptr<FrameWriter> OpenSpriteSheetWriter(const ExportSettings& settings, std::string* error);

// The JSON's path: the sheet's with ".json" for its extension.
std::string SheetJsonPath(const std::string& sheetPath);
