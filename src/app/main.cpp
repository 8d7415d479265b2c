#include "app/TamroApp.h"
#include "platform/memorypressure/AllocatorPolicy.h"

#include <QQmlEngineExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

#if defined(__SANITIZE_ADDRESS__)
// Sanitized builds: the web engine frees some of its own objects through a
// base of another size, and leaves some of its own memory at exit.
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt6WebEngineCore\nleak:libfontconfig\n";
}
#endif

int main(int argc, char *argv[])
{
    tamro::applyAllocatorPolicy();
    return tamro::runTamro(argc, argv);
}
