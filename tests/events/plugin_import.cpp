#include <QtQml/qqmlextensionplugin.h>

// The Melvo QML module is linked in statically.
Q_IMPORT_QML_PLUGIN(MelvoPlugin)
