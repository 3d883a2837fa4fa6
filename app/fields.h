#ifndef QUOBRIX_FIELDS_H
#define QUOBRIX_FIELDS_H

/* Puts the fields' watch in front of the edit control's procedure: it
   keeps a text that another program sets short enough for the control to
   handle at once, and names the fields on a client's first request. */
void WatchFields(void);

#endif
