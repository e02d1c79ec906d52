// Identifiers of the dialog templates that only the framework tests use.
#pragma once

#define IDD_PROBE 900
#define IDC_PROBE_EDIT 901
#define IDC_PROBE_FIRST 902
#define IDC_PROBE_SECOND 903
