// Labels that reach the UI as data, shown in the active UI language.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "globals/label_translator.h"
#include "locale/language.h"
#include "vocab/playback_status.h"

namespace melvo::ui {
namespace {

using locale::LanguagePreference;

const std::pair<const char*, const char*> kEnglish[] = {
    {"Mi música", "My music"},
    {"Canciones", "Songs"},
    {"Recientes", "Recently played"},
    {"Favoritos", "Favorites"},
    {"Álbumes", "Albums"},
    {"Artistas", "Artists"},
    {"Géneros", "Genres"},
    {"Carpetas", "Folders"},
    {"Archivos", "Files"},
    {"Listas", "Playlists"},
    {"Ajustes", "Settings"},
    {"General", "General"},
    {"Biblioteca", "Library"},
    {"Reproducción", "Playback"},
    {"Apariencia", "Appearance"},
    {"Temas", "Themes"},
    {"Notificaciones", "Notifications"},
    {"Atajos", "Shortcuts"},
    {"Avanzado", "Advanced"},
    {"Acerca de", "About"},
    {"Sin reproducción", "Nothing playing"},
    {"En reproducción", "Playing"},
    {"En pausa", "Paused"},
    {"En pausa · Pulsa Play para continuar", "Paused · Press Play to continue"},
    {"Detenida · Pulsa Play para continuar", "Stopped · Press Play to continue"},
    {"Finalizada", "Finished"},
    {"Hoy", "Today"},
    {"Ayer", "Yesterday"},
    {"Esta semana", "This week"},
    {"Este mes", "This month"},
    {"Hace más tiempo", "Earlier"},
    {"Fuente del sistema", "System font"},
    {"Predeterminado del sistema", "System default"},
    {"Sin clasificar", "Uncategorized"},
    {"Número", "Number"},
    {"Carátula", "Cover art"},
    {"Título", "Title"},
    {"Artista", "Artist"},
    {"Álbum", "Album"},
    {"Duración", "Duration"},
    {"Formato", "Format"},
    {"Tamaño", "Size"},
    {"Año", "Year"},
    {"Calidad", "Quality"},
    {"Género", "Genre"},
    {"Anteriores", "Earlier"},
    {"Mes pasado", "Last month"},
    {"Semana pasada", "Last week"},
    {"Sin fecha", "Undated"},
    {"Azul nocturno", "Midnight blue"},
    {"Cian y rosa", "Cyan and pink"},
};

// Texts that are not labels of the bundle, or not byte for byte.
const char* const kOthers[] = {"canciones", "Canciones ", " Canciones", "Bitrate", "", "Albumes", "Cola vaciada"};

TEST(LabelTranslation, EnglishTextOfEveryLabel) {
  ASSERT_EQ(translated_labels().size(), std::size(kEnglish));
  locale::apply_language(LanguagePreference::English);
  for (const auto& [spanish, english] : kEnglish) {
    EXPECT_EQ(translate_label(QString::fromUtf8(spanish)), QString::fromUtf8(english)) << spanish;
  }
  for (const char* text : kOthers) EXPECT_EQ(translate_label(QString::fromUtf8(text)), QString::fromUtf8(text)) << text;
}

TEST(LabelTranslation, SpanishKeepsEveryLabel) {
  locale::apply_language(LanguagePreference::Spanish);
  for (const auto& [spanish, english] : kEnglish) {
    EXPECT_EQ(translate_label(QString::fromUtf8(spanish)), QString::fromUtf8(spanish)) << spanish;
  }
  for (const char* text : kOthers) EXPECT_EQ(translate_label(QString::fromUtf8(text)), QString::fromUtf8(text)) << text;
}

TEST(LabelTranslation, ShownLabelsFollowALanguageChangeInEveryWindow) {
  locale::apply_language(LanguagePreference::Spanish);
  const QByteArray probe =
      "Item { property string view: LabelTranslator.translate(\"Canciones\")\n"
      "       property string state: LabelTranslator.translate(\"En pausa\")\n"
      "       property string slot: BackgroundState.slot_names[1] }";
  test::UiEngine main_window;
  test::UiEngine compact_player;
  auto first = main_window.create(probe);
  auto second = compact_player.create(probe);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->property("view").toString(), "Canciones");
  EXPECT_EQ(first->property("slot").toString(), "Cian y rosa");

  // What the shell does when the user picks another language.
  auto switch_to = [&](LanguagePreference preference) {
    locale::apply_language(preference);
    main_window.engine->retranslate();
    compact_player.engine->retranslate();
    notify_language_changed();
  };
  switch_to(LanguagePreference::English);
  EXPECT_EQ(first->property("view").toString(), "Songs");
  EXPECT_EQ(first->property("state").toString(), "Paused");
  EXPECT_EQ(first->property("slot").toString(), "Cyan and pink");
  EXPECT_EQ(second->property("view").toString(), "Songs");
  EXPECT_GT(main_window.read("LabelTranslator", "language_revision").toInt(), 0);

  // Names the shell set stay as they are.
  ASSERT_TRUE(main_window.write("BackgroundState", "slot_names", QStringList{"a.png", "b.png"}));
  switch_to(LanguagePreference::Spanish);
  EXPECT_EQ(first->property("view").toString(), "Canciones");
  EXPECT_EQ(second->property("slot").toString(), "Cian y rosa");
  EXPECT_EQ(first->property("slot").toString(), "b.png");
}

// Every playback status QML names is the C++ value, both ways, and shows
// its own text in either language; a failure shows its message, and a
// number that names no status shows nothing.
TEST(PlaybackStatusText, EveryStatusCrossesToQmlAndShowsItsText) {
  using playback::PlaybackStatus::Status;
  namespace PlaybackStatus = playback::PlaybackStatus;
  const struct {
    Status status;
    const char* qml_name;
    const char* spanish;
    const char* english;
  } cases[] = {
      {PlaybackStatus::Idle, "Idle", "Sin reproducción", "Nothing playing"},
      {PlaybackStatus::Playing, "Playing", "En reproducción", "Playing"},
      {PlaybackStatus::Paused, "Paused", "En pausa", "Paused"},
      {PlaybackStatus::PausedToResume, "PausedToResume", "En pausa · Pulsa Play para continuar",
       "Paused · Press Play to continue"},
      {PlaybackStatus::Stopped, "Stopped", "Detenida · Pulsa Play para continuar", "Stopped · Press Play to continue"},
      {PlaybackStatus::Finished, "Finished", "Finalizada", "Finished"},
      {PlaybackStatus::Failed, "Failed", "No se pudo abrir el archivo de audio", "Could not open the audio file"},
  };
  ASSERT_EQ(std::size(cases), std::size_t(PlaybackStatus::kCount));
  locale::apply_language(LanguagePreference::Spanish);
  test::UiEngine ui;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.qml_name);
    const QByteArray name(c.qml_name);
    auto probe = ui.create(
        "QtObject {\n"
        "  property int given: -1\n"
        "  readonly property int named: PlaybackStatus." +
        name +
        "\n"
        "  readonly property bool same: given === PlaybackStatus." +
        name +
        "\n"
        "  readonly property string shown: LabelTranslator.playback_status_text(named,\n"
        "      \"No se pudo abrir el archivo de audio\")\n"
        "}");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->property("named").toInt(), int(c.status));
    probe->setProperty("given", int(c.status));
    EXPECT_TRUE(probe->property("same").toBool());
    EXPECT_EQ(probe->property("shown").toString(), QString::fromUtf8(c.spanish));
    locale::apply_language(LanguagePreference::English);
    ui.engine->retranslate();
    notify_language_changed();
    EXPECT_EQ(probe->property("shown").toString(), QString::fromUtf8(c.english));
    locale::apply_language(LanguagePreference::Spanish);
    ui.engine->retranslate();
    notify_language_changed();
  }
  auto outside =
      ui.create("QtObject { readonly property string shown: LabelTranslator.playback_status_text(-1, \"x\") }");
  ASSERT_TRUE(outside);
  EXPECT_EQ(outside->property("shown").toString(), QString());
}

}  // namespace
}  // namespace melvo::ui
