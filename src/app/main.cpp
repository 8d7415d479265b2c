#include "app/TamroApp.h"
#include "platform/diagnostics/AddressSanitizer.h"
#include "platform/memorypressure/AllocatorPolicy.h"

#include <QQmlEngineExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

#if TAMRO_ADDRESS_SANITIZER
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>

// Sanitized builds: the web engine frees some of its own objects through a
// base of another size, and leaves some of its own memory at exit.
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
// Qt 6.4's software scene graph, invalidated at exit, never deletes the
// textures its render context made from images and keeps for them (the GL
// path's context does): the controls' coloured icons shown then, a menu's
// arrows and checks or a combo box's arrow, are left with their pixmaps. Of
// those blocks the fast unwinder names only the function that made each: the
// texture's private part, made in QSGTexture's constructor, is the one that
// holds the rest, and with it suppressed none of them is reported. Only when
// the environment asks for that scene graph (read as Qt reads it): on the GL
// path a texture of ours left undeleted is still reported.
namespace {
bool softwareSceneGraph()
{
    for (const char *variable : {"QMLSCENE_DEVICE", "QT_QUICK_BACKEND"}) {
        const char *backend = std::getenv(variable);
        if (backend && *backend)
            return std::strcmp(backend, "software") == 0 || std::strcmp(backend, "softwarecontext") == 0;
    }
    return false;
}
} // namespace

extern "C" const char *__lsan_default_suppressions()
{
    return softwareSceneGraph() ? "leak:libQt6WebEngineCore\nleak:libfontconfig\nleak:QSGTexture::QSGTexture\n"
                                : "leak:libQt6WebEngineCore\nleak:libfontconfig\n";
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
