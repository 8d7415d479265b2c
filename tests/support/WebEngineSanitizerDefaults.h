#pragma once

// Sanitizer defaults for a test executable that runs the web engine. Include
// it in exactly one source file of the executable.
//
// The engine frees some of its own objects through a base of another size,
// and leaves some of its own memory at exit; our code stays fully checked.

#include "platform/diagnostics/AddressSanitizer.h"

#if TAMRO_ADDRESS_SANITIZER
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt6WebEngineCore\nleak:libfontconfig\n";
}
#endif
