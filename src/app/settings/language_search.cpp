#include <QString>

#include <algorithm>

#include "app/settings/handlers.h"
#include "app/settings/notice.h"
#include "app/settings/text_util.h"
#include "locale/language.h"
#include "locale/translation_table.h"

namespace melvo::settings {

std::vector<std::string> language_options() { return {std::string(locale::tr("Sistema")), "Español", "English"}; }

int language_index(LanguageChoice choice) {
  switch (choice) {
    case LanguageChoice::es:
      return 1;
    case LanguageChoice::en:
      return 2;
    case LanguageChoice::system:
      break;
  }
  return 0;
}

}  // namespace melvo::settings

namespace melvo::settings_tools {
namespace {

using settings::LanguageChoice;

locale::LanguagePreference to_locale(LanguageChoice c) {
  switch (c) {
    case LanguageChoice::es:
      return locale::LanguagePreference::Spanish;
    case LanguageChoice::en:
      return locale::LanguagePreference::English;
    case LanguageChoice::system:
      break;
  }
  return locale::LanguagePreference::System;
}

struct SectionRow {
  std::string_view title;
  std::string_view keywords;
};

// The nine settings sections and the words that find them, as Spanish
// source texts that the translation table may carry into English.
constexpr std::array<SectionRow, 9> kSections = {{
    {"General",
     "idioma español inicio sistema iniciar sesión arranque sonido al iniciar startup sound continuar recordar última "
     "canción posición ventana actualizaciones monitor principal pantalla primary display window"},
    {"Biblioteca", "carpetas música escaneo archivos escanear fuentes vista orden excluir restaurar"},
    {"Reproducción",
     "audio dispositivo salida volumen cola siguiente reproducción mezcla mezclar canciones transición"},
    {"Apariencia",
     "tamaño interfaz zoom escala fuente tipografía concentración minirreproductor texto visualización mini onda "
     "barra sonido vivo redondeadas rectas"},
    {"Temas", "tema claro oscuro clásico sistema apariencia colores atmósfera fondo"},
    {"Notificaciones", "avisos mostrar carátula duración opacidad posición estilo controles"},
    {"Atajos", "teclado global tecla buscar reproducción ctrl"},
    {"Avanzado", "base datos diagnóstico sistema integridad comprobación"},
    {"Acerca de", "versión melvo privacidad términos privacy terms comunidad licencia créditos actualizaciones echo"},
}};

std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> words;
  std::string current;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c;
    std::size_t n = settings::text_util::decode_utf8(text, i, c);
    if (n == 0) n = 1, c = 0xFFFD;
    if (settings::text_util::is_unicode_space(c)) {
      if (!current.empty()) words.push_back(std::move(current));
      current.clear();
    } else {
      current.append(text.substr(i, n));
    }
    i += n;
  }
  if (!current.empty()) words.push_back(std::move(current));
  return words;
}

}  // namespace

void choose_language(const settings::SettingsContext& ctx, int index) {
  auto w = ctx.window.lock();
  if (!w) return;
  if (index < 0 || index > 2) return;
  static constexpr std::array<LanguageChoice, 3> kChoices = {LanguageChoice::system, LanguageChoice::es,
                                                             LanguageChoice::en};
  const LanguageChoice chosen = kChoices[static_cast<std::size_t>(index)];
  const LanguageChoice previous = ctx.prefs->language;
  if (chosen == previous) return;
  settings::Preferences copy = settings::clone_preferences(*ctx.prefs);
  copy.language = chosen;
  if (!locale::apply_language(to_locale(chosen)) || !settings::save_preferences(copy)) {
    (void)locale::apply_language(to_locale(previous));
    show_message(*w, "No se pudo guardar el idioma");
    return;
  }
  *ctx.prefs = std::move(copy);
  w->set_number(settings::WindowNumber::language_index, index);
  w->set_list(settings::WindowList::language_choices, settings::language_options());
  refresh_choice_lists(*w);
  search_settings(ctx, w->text(settings::WindowText::settings_search_text));
  show_saved_message(*w, "Idioma guardado");
}

std::string fold_search_text(std::string_view text) {
  QString folded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower();
  static const std::array<std::pair<char16_t, char16_t>, 6> kAccents = {
      {{u'á', u'a'}, {u'é', u'e'}, {u'í', u'i'}, {u'ó', u'o'}, {u'ú', u'u'}, {u'ü', u'u'}}};
  for (const auto& [from, to] : kAccents) folded.replace(QChar(from), QChar(to));
  return folded.toStdString();
}

std::vector<SearchHit> search_hits(std::string_view query) {
  const std::vector<std::string> words = split_words(fold_search_text(query));
  const std::string folded_query = fold_search_text(query);
  std::vector<SearchHit> hits;
  for (const auto& row : kSections) {
    // The Spanish words find a section in every language; in English its
    // English words find it too, so a user who knows either is not turned
    // away ("licencia" and "license" both find "Acerca de").
    const std::string title = fold_search_text(locale::tr(row.title));
    const std::string spanish_title = fold_search_text(row.title);
    std::string section = title + " " + fold_search_text(locale::tr(row.keywords));
    if (title != spanish_title || locale::tr(row.keywords) != row.keywords)
      section += " " + spanish_title + " " + fold_search_text(row.keywords);
    if (!std::all_of(words.begin(), words.end(),
                     [&](const std::string& q) { return section.find(q) != std::string::npos; })) {
      continue;
    }
    const std::vector<std::string> section_words = split_words(section);
    SearchHit hit{std::string(row.title), 0, title == folded_query || spanish_title == folded_query};
    for (const auto& q : words) {
      if (std::find(section_words.begin(), section_words.end(), q) != section_words.end()) ++hit.count;
    }
    hits.push_back(std::move(hit));
  }
  std::stable_sort(hits.begin(), hits.end(), [](const SearchHit& a, const SearchHit& b) {
    if (a.exact != b.exact) return a.exact;
    return a.count > b.count;
  });
  return hits;
}

void search_settings(const settings::SettingsContext& ctx, const std::string& text) {
  auto w = ctx.window.lock();
  if (!w) return;
  std::vector<std::string> titles;
  for (auto& hit : search_hits(text)) titles.push_back(std::move(hit.title));
  w->set_list(settings::WindowList::settings_search_results, titles);
  w->set_number(settings::WindowNumber::settings_search_selection, 0);
}

}  // namespace melvo::settings_tools
