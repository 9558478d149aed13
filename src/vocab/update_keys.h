#pragma once

#include <QObject>

// The updater's vocabulary, shared by the update card, the settings pages
// and the updater: where the update stands and what the user asked of it.
// QML reads them as UpdateStage.Offer and UpdateAction.Download, so a
// misspelt one fails the lint instead of doing nothing.

namespace melvo::ui {

namespace UpdateStage {
Q_NAMESPACE
// Idle: nothing to show. Message: the card shows the state's message alone.
enum Stage { Idle, Check, Offer, Download, Verify, Ready, Error, Message };
Q_ENUM_NS(Stage)
}  // namespace UpdateStage

namespace UpdateAction {
Q_NAMESPACE
// Check: the user asked for a check ("Buscar actualizaciones"); ToggleAutomatic
// switches the automatic check of each start.
enum Action { Download, Install, Retry, Dismiss, Notes, Check, ToggleAutomatic };
Q_ENUM_NS(Action)
}  // namespace UpdateAction

}  // namespace melvo::ui
