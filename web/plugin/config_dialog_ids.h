// The controls of the web plug-in's configuration dialog ("PREFDLG") and of
// its Web Security Disabled dialog (23001); shared by the resource script,
// the dialog code and its tests.
#pragma once

#define kHomePageList 1000
#define kLanguageList 1001
#define kPortEdit 1005
#define kWebSecurityRadio 1006
#define kHostPrivilegesRadio 1007
#define kAccessLogCheck 1012
#define kErrorLogCheck 1013
#define kInfoLogCheck 1014
#define kAutoPagesCheck 1015
#define kAdminDisabledRadio 1016
#define kAdminOpenRadio 1017
#define kAdminPasswordRadio 1018
#define kAdminPasswordEdit 1019
#define kFilterCheck 1020
#define kFilterEdit 1021

#define kSecurityDisabledDialog 23001
#define kUseHostPrivilegesButton 1002
