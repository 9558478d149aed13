#include <QtQml/qqmlextensionplugin.h>

#include "app/run.h"

// The QML module is linked in statically.
Q_IMPORT_QML_PLUGIN(MelvoPlugin)

int main(int argc, char** argv) { return melvo::app::main(argc, argv); }
