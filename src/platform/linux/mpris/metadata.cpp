#include "platform/linux/mpris/metadata.h"

#include <QDBusObjectPath>
#include <QStringList>

namespace melvo::mpris {

QVariantMap build_metadata(const PlayerState& state) {
  QVariantMap map;
  if (state.art_url) map.insert(QStringLiteral("mpris:artUrl"), *state.art_url);
  if (!state.title.isEmpty()) map.insert(QStringLiteral("xesam:title"), state.title);
  // One element with the whole text: names such as "Crosby, Stills & Nash"
  // must not be split on their commas.
  if (!state.artist.isEmpty()) map.insert(QStringLiteral("xesam:artist"), QStringList{state.artist});
  if (!state.title.isEmpty()) {
    map.insert(QStringLiteral("mpris:trackid"),
               QVariant::fromValue(QDBusObjectPath(QString::fromLatin1(kCurrentTrackId))));
    if (state.length_us > 0) map.insert(QStringLiteral("mpris:length"), static_cast<qlonglong>(state.length_us));
  }
  return map;
}

QVariantMap metadata_or_empty(const SharedPlayerState& shared) {
  return shared.read([](const PlayerState& s) { return build_metadata(s); }, QVariantMap{});
}

}  // namespace melvo::mpris
