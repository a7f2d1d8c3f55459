// Ids of the class library test program's own dialogs (TestDialogs.rc).
#pragma once

#define IDD_CONTROLS 200
#define IDD_SMALL 201
#define IDB_SQUARE 300
#define IDS_GREETING 400

#define IDC_NAME 1001
#define IDC_APPLY 1002
#define IDC_CHECK 1003
#define IDC_KIND 1004
#define IDC_LIST 1005
#define IDC_TABLE 1006
#define IDC_SPIN 1007
#define IDC_COUNT 1008
#define IDC_PROGRESS 1009
#define IDC_PICTURE 1010
#define IDC_ADDRESS 1011
#define IDC_STATUS 1012
#define IDC_NESTED 1013
#define IDC_NOTE 1014
