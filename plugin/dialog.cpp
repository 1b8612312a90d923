#include "plugin/dialog.h"

#include <windows.h>

#include "plugin/dialog_ids.h"
#include "plugin/plugin_state.h"

namespace {

INT_PTR CALLBACK SignatureDialogProc(HWND dialog, UINT message, WPARAM /*wparam*/, LPARAM /*lparam*/) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_CLOSE:
      EndDialog(dialog, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void RunSignatureDialog() {
  DialogBoxParamA(g_plugin.module, MAKEINTRESOURCEA(IDD_SIGNATURES), g_plugin.host_window,
                  SignatureDialogProc, /*dwInitParam=*/0);
}
