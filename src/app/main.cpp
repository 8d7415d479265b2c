#include "app/TamroApp.h"
#include "platform/memorypressure/AllocatorPolicy.h"

#include <QQmlEngineExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>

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

// Mesa's GL driver (…/dri/*_dri.so) keeps blocks it never frees in its own
// static data, and is unloaded when Qt closes the X display at exit, before
// LeakSanitizer looks: its blocks then read as leaks from code no longer
// mapped, which no suppression can name. A sanitized build leaves that
// driver mapped to the end; every other module unloads as before.
extern "C" int dlclose(void *handle)
{
    static const auto next = reinterpret_cast<int (*)(void *)>(dlsym(RTLD_NEXT, "dlclose"));
    link_map *module = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &module) == 0 && module && module->l_name
        && std::strstr(module->l_name, "/dri/") && std::strstr(module->l_name, "_dri.so"))
        return 0;
    return next(handle);
}
#endif

int main(int argc, char *argv[])
{
    tamro::applyAllocatorPolicy();
    return tamro::runTamro(argc, argv);
}
