// Resource and control ids of the plug-in, shared by the resource script and
// the code (plain macros, since the resource compiler reads this file too).
#pragma once

#define IDI_ZAV_SIGS 1    /* the plug-in's icon */
#define IDD_SIGNATURES 1  /* the signature dialog */

#define IDC_APPLY 101        /* "apply signatures" */
#define IDC_PROGRESS 102     /* progress bar of the current naming pass */
#define IDC_STOP 103         /* "stop" */
#define IDC_PICK_FOLDER 104  /* "..." beside the signature folder */
#define IDC_PICK_DUMPER 105  /* "..." beside the dumper path */
#define IDC_SIG_FOLDER 106   /* edit: the signature folder */
#define IDC_DUMPER_PATH 107  /* edit: the path of dravik.exe */
#define IDC_SIG_LIST 108     /* list view of the PE signature files */
#define IDC_LOG 109          /* list box: the log */
