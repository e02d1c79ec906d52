// Resource and control identifiers of Veltrane.exe, each defined once.
#pragma once

// Dialog templates, strings and icons.
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_VELTRANE_DIALOG 102
#define IDR_MAINFRAME 128
#define IDD_RESULT 129
#define IDD_SPEAR_RESULT 130

// System-menu command of the About item.
#define IDM_ABOUTBOX 0x0010

// Input window.
#define IDC_ATTACK 1001
#define IDC_BALANCE 1002
#define IDC_WILL 1003
#define IDC_AGILITY 1004
#define IDC_EXTRA_DAMAGE 1005
#define IDC_GUT_STINGER 1006
#define IDC_BEAR_BLOWER 1007
#define IDC_THOUSAND_NEEDLE 1008
#define IDC_MOON_SPLITTER 1009
#define IDC_DOUBLE_CRESCENT 1010
#define IDC_CALCULATE 1011
#define IDC_RANK_MAX 1012
#define IDC_COMBAT_MASTERY 1014
#define IDC_SMASH_MASTERY 1015
#define IDC_CRITICAL_HIT 1016
#define IDC_WINDMILL 1017
#define IDC_GLIDING_FURY 1018
#define IDC_LIGHTNING_FURY 1019
#define IDC_SP_FURY_NO7 1020
#define IDC_TARGET 1021
#define IDC_DUAL_SWORD 1022
#define IDC_DUAL_SPEAR 1023

// Result windows: value fields and the Liberate button.
