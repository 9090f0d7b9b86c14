// The entry point of the printing module: the program's printer, made in here so that only
// the module links the printing library.

#include "platform/real.h"

extern "C" Q_DECL_EXPORT plat::Printer* merrowin_make_printer() { return plat::makeRealPrinter().release(); }
