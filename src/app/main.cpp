#include "app/TamroApp.h"

#include <QQmlEngineExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

int main(int argc, char *argv[])
{
    return tamro::runTamro(argc, argv);
}
