#ifndef QUOBRIX_CALCULATE_H
#define QUOBRIX_CALCULATE_H

#include "dialog.h"

/* Reads the nine fields in order; warns about the first empty or malformed
   one, otherwise shows the determinant in the result label. */
void OnCalculate(void);

/* The program's one way of reporting a failure: a modal warning box with
   an OK button, owned by owner (NULL before the dialog exists). */
void ShowWarning(HWND owner, const char *message);

#endif
