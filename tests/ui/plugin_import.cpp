// The Melvo QML module is linked in statically: register it once.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(MelvoPlugin)
