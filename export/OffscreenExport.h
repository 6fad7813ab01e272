#pragma once
// An export drawn by an offscreen effect: the command line's and the
// viewer's, the same from here on.

#include "export/Exporter.h"

class OffscreenEffect;

// Writes the export of `effect`, restarted at moment 0 and with its camera
// set, as `settings` (which CheckExportSettings accepts) describe it: the
// backdrop follows the effect's blend, and `hooks.Cancelled` is also asked
// while the effect runs to a late start.
ExportResult ExportOffscreen(OffscreenEffect& effect, const ExportSettings& settings, const ExportHooks& hooks = {});
