#include "app/CQuasmirApp.h"

wxIMPLEMENT_APP(CQuasmirApp);
