#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include "vocab/playback_status.h"
#include "vocab/settings_actions.h"
#include "vocab/update_keys.h"

// The settings actions, the updater's keys and the playback status as QML
// sees them, under their own names (SettingsAction.RememberVolume,
// UpdateStage.Offer, PlaybackStatus.Playing).

namespace melvo::settings {

namespace SettingsActionForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(melvo::settings::SettingsAction)
QML_NAMED_ELEMENT(SettingsAction)
}  // namespace SettingsActionForeign

}  // namespace melvo::settings

namespace melvo::ui {

namespace UpdateStageForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(melvo::ui::UpdateStage)
QML_NAMED_ELEMENT(UpdateStage)
}  // namespace UpdateStageForeign

namespace UpdateActionForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(melvo::ui::UpdateAction)
QML_NAMED_ELEMENT(UpdateAction)
}  // namespace UpdateActionForeign

}  // namespace melvo::ui

namespace melvo::playback {

namespace PlaybackStatusForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(melvo::playback::PlaybackStatus)
QML_NAMED_ELEMENT(PlaybackStatus)
}  // namespace PlaybackStatusForeign

}  // namespace melvo::playback
