#include "globals/label_translator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QJSEngine>
#include <QJSValue>
#include <QMetaMethod>
#include <QMetaProperty>

#include "locale/format.h"
#include "locale/language.h"
#include "locale/translation_table.h"
#include "vocab/playback_status.h"

namespace melvo::ui {
namespace {

constexpr std::array<std::string_view, 51> kLabels{
    "Mi música",
    "Canciones",
    "Recientes",
    "Favoritos",
    "Álbumes",
    "Artistas",
    "Géneros",
    "Carpetas",
    "Archivos",
    "Listas",
    "Ajustes",
    "General",
    "Biblioteca",
    "Reproducción",
    "Apariencia",
    "Temas",
    "Notificaciones",
    "Atajos",
    "Avanzado",
    "Acerca de",
    "Sin reproducción",
    "En reproducción",
    "En pausa",
    "En pausa · Pulsa Play para continuar",
    "Detenida · Pulsa Play para continuar",
    "Finalizada",
    "Hoy",
    "Ayer",
    "Esta semana",
    "Este mes",
    "Hace más tiempo",
    "Fuente del sistema",
    "Predeterminado del sistema",
    "Sin clasificar",
    "Número",
    "Carátula",
    "Título",
    "Artista",
    "Álbum",
    "Duración",
    "Formato",
    "Tamaño",
    "Año",
    "Calidad",
    "Género",
    "Anteriores",
    "Mes pasado",
    "Semana pasada",
    "Sin fecha",
    // The built-in backgrounds' names, stored in Spanish.
    "Azul nocturno",
    "Cian y rosa",
};

}  // namespace

std::span<const std::string_view> translated_labels() { return kLabels; }

QString translate_label(const QString& label) {
  if (locale::active_language() != locale::Language::English) return label;
  const QByteArray utf8 = label.toUtf8();
  const std::string_view key(utf8.constData(), size_t(utf8.size()));
  for (std::string_view known : kLabels) {
    if (known != key) continue;
    // The English texts live in the program's one translation table.
    if (auto english = locale::find_english(known)) {
      return QString::fromUtf8(english->data(), qsizetype(english->size()));
    }
    return label;
  }
  return label;
}

LanguageNotifier* LanguageNotifier::instance() {
  static LanguageNotifier notifier;
  return &notifier;
}

void notify_language_changed() { emit LanguageNotifier::instance()->language_changed(); }

LabelTranslator::LabelTranslator(QObject* parent) : QObject(parent) {
  connect(LanguageNotifier::instance(), &LanguageNotifier::language_changed, this,
          &LabelTranslator::bump_language_revision);
}

void LabelTranslator::bump_language_revision() {
  ++revision_;
  emit language_revision_changed();
}

QString LabelTranslator::language_revision_name() {
  // Found by its notify signal, so the name is written once, in the
  // property's declaration.
  static const QString name = [] {
    const QMetaObject& meta = staticMetaObject;
    const int notify = QMetaMethod::fromSignal(&LabelTranslator::language_revision_changed).methodIndex();
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
      if (meta.property(i).notifySignalIndex() == notify) return QString::fromLatin1(meta.property(i).name());
    }
    return QString();
  }();
  return name;
}

void LabelTranslator::depend_on_language() const {
  // A call from C++ does not read a property, so a QML binding would not
  // learn that its result depends on the language; reading the revision
  // through the engine records that dependency for the running binding.
  if (QJSEngine* engine = qjsEngine(this)) {
    engine->toScriptValue(static_cast<QObject*>(const_cast<LabelTranslator*>(this))).property(language_revision_name());
  }
}

QString LabelTranslator::translate(const QString& label) const {
  depend_on_language();
  return translate_label(label);
}

QString LabelTranslator::count_text(double count, const QString& singular, const QString& plural) const {
  depend_on_language();
  const QByteArray one = singular.toUtf8();
  const QByteArray many = plural.toUtf8();
  const auto n = std::isfinite(count) ? static_cast<std::int64_t>(std::llround(std::clamp(count, -9e18, 9e18))) : 0;
  return locale::tr_count_q(n, std::string_view(one.constData(), size_t(one.size())),
                            std::string_view(many.constData(), size_t(many.size())));
}

QString LabelTranslator::playback_status_text(int status, const QString& failure) const {
  depend_on_language();
  using playback::PlaybackStatus::Status;
  if (status < 0 || status >= playback::PlaybackStatus::kCount) return {};
  if (status == playback::PlaybackStatus::Failed) {
    const QByteArray key = failure.toUtf8();
    return locale::tr_q(std::string_view(key.constData(), size_t(key.size())));
  }
  return locale::tr_q(playback::text_of(Status(status)));
}

}  // namespace melvo::ui
