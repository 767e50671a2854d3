// What happens to an exception nobody catches. The runtime's default handler prints the
// exception's demangled type name to a console this GUI program does not have, and its
// demangler alone would be a quarter of the program's code; this one ends the process the
// same way, without it.
#include <cstdlib>
#include <exception>

void __gnu_cxx::__verbose_terminate_handler() { std::abort(); }
