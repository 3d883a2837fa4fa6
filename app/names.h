#ifndef QUOBRIX_NAMES_H
#define QUOBRIX_NAMES_H

/* Gives the entry fields the names a person says, "Row 1, column 1" to
   "Row 3, column 3", on an accessibility client's first request for an
   accessible object (WM_GETOBJECT) of the dialog or of a field; later
   requests find them made. Nothing is made before a client asks. */
void NameFieldsOnFirstRequest(void);

#endif
