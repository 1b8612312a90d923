// The signature dialog: the plug-in's whole user interface.
#pragma once

// Opens the dialog (resource IDD_SIGNATURES) modally, owned by the host's main
// window, and returns when it has ended. KAPG_Plugininit must have run.
void RunSignatureDialog();
