// What the stand-in harness_dialog.exe shows once its Calculate command,
// slow on purpose, has been handled.
#ifndef QUOBRIX_E2E_HARNESS_DIALOG_H
#define QUOBRIX_E2E_HARNESS_DIALOG_H

namespace e2e
{

constexpr char kSlowLabel[] = "Result: at last";

}  // namespace e2e

#endif
