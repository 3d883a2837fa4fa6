#ifndef QUOBRIX_RESOURCE_H
#define QUOBRIX_RESOURCE_H

/* Icons: the lowest identifier is the one Explorer shows for the file */
#define IDI_MAIN 1

/* Dialog templates */
#define IDD_MAIN 102

/* Entry fields, row by row: IDC_A11 + k is entry k of the matrix */
#define IDC_A11 1001
#define IDC_A12 1002
#define IDC_A13 1003
#define IDC_A21 1004
#define IDC_A22 1005
#define IDC_A23 1006
#define IDC_A31 1007
#define IDC_A32 1008
#define IDC_A33 1009

/* Other controls; the Exit button is the platform's IDOK */
#define IDC_CALCULATE 1010
#define IDC_RESULT 1011

/* The fields' accessible names, invisible static texts that are made only
   when an accessibility client first asks: IDC_NAME_A11 + k names entry
   field IDC_A11 + k */
#define IDC_NAME_A11 1021

#endif
