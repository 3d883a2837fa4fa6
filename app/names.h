#ifndef QUOBRIX_NAMES_H
#define QUOBRIX_NAMES_H

/* Lets the entry fields answer an accessibility client with the names a
   person says, "Row 1, column 1" to "Row 3, column 3". Nothing is made
   until a client first asks a field for its accessible object. */
void NameFieldsOnRequest(void);

#endif
