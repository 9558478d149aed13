#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QMetaProperty>
#include <QVariantList>
#include <QVariantMap>

#include "app/shell/panel_state.h"
#include "globals/queue_rows.h"
#include "globals/window_picture.h"
#include "main_window/window_fixture.h"

// The queue panel's and playlists' owner: the window receives its state
// whole, and nothing the window does to a member the owner writes comes
// back into the owner.
namespace melvo::test {
namespace {

// Every member apart from its default and from its neighbours.
playlists::WindowState distinct_state() {
  playlists::WindowState s;
  s.queue_selected_path = "/m/dos.flac";
  s.queue_window_start = 5;
  s.playback_source = "Cola: Uno";
  s.track_loaded = true;
  s.can_go_next = true;
  s.queue_panel_titles = {"Uno", "Dos"};
  s.queue_panel_subtitles = {"Ana", ""};
  s.queue_panel_durations = {"1:01", "2:02"};
  s.queue_panel_paths = {"/m/uno.flac", "/m/dos.flac"};
  s.queue_panel_covers = {QImage(), filled(3, Qt::red)};
  s.queue_panel_flags = {false, true};
  s.playing_playlist_id = 3;
  s.playing_playlist_name = "Viaje";
  s.playlist_editor_description = "Para el tren";
  s.playlist_editor_cover = filled(5, Qt::green);
  s.playlist_cover_pending = filled(6, Qt::blue);
  s.playlist_cover_loading = true;
  s.playlist_cover_request = 12;
  s.selected_folder_count = 2;
  s.folder_song_count = 9;
  s.folder_count_generation = 4;
  s.queue.rows = {{"Ana", "1:01", "/m/uno.flac", "Uno", 0, true}, {"", "", "/m/ido.flac", "Ido", 1, false}};
  s.queue.filter_text = "un";
  s.queue.page_offset = 30;
  s.queue.has_next_page = true;
  s.queue.view_open = true;
  s.queue.removed_path = "/m/tres.flac";
  s.queue.removed_position = 6;
  s.queue.notice = "Canción quitada de la cola";
  s.picker.playlists = {{"Viaje", 10, 3}, {"Casa", 0, 8}};
  s.picker.library_song_count = 11;
  s.picker.many_playlists = true;
  s.picker.picker_playlist_id = 8;
  s.picker.picker_playlist_name = "Casa";
  s.picker.picked_track_count = 13;
  s.picker.picked_folder_count = 14;
  s.picker.selection_revision = 15;
  return s;
}

QVariantList pictures_of(const QVariant& list) {
  QVariantList out;
  for (const QVariant& v : list.toList()) out.append(ui::picture_of(v).width());
  return out;
}

// The queue view's page as the window holds it, each record as its fields
// by name, as a row reads them.
QVariantList queue_page(const QVariant& value) {
  QVariantList out;
  auto* rows = value.value<ui::QueueRows*>();
  if (rows == nullptr) return out;
  for (const ui::QueueRowRecord& r : rows->records()) {
    QVariantMap fields;
    const QMetaObject& meta = ui::QueueRowRecord::staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
      fields.insert(QString::fromUtf8(meta.property(i).name()), meta.property(i).readOnGadget(&r));
    out.append(fields);
  }
  return out;
}

class PanelStateTest : public MainWindowFixture {};

TEST_F(PanelStateTest, TheWindowReceivesTheWholeStateAndItsOverwritesDoNotComeBack) {
  const WindowProbe window = qml(*main);
  // The queue's length, which the playback state owns and the panel shows.
  std::int64_t queue_length = 7;
  app::PanelState panel(*main, [&queue_length] { return queue_length; });
  panel.change([](playlists::WindowState& s) { s = distinct_state(); });

  EXPECT_EQ(window.get("queue_selected_path"), QVariant("/m/dos.flac"));
  EXPECT_EQ(window.get("queue_window_start"), QVariant(5));
  EXPECT_EQ(window.get("queue_length"), QVariant(7));
  EXPECT_EQ(window.get("playback_source"), QVariant("Cola: Uno"));
  EXPECT_EQ(window.get("track_loaded"), QVariant(true));
  EXPECT_EQ(window.get("can_go_next"), QVariant(true));
  EXPECT_EQ(window.get("queue_panel_titles").toStringList(), (QStringList{"Uno", "Dos"}));
  EXPECT_EQ(window.get("queue_panel_subtitles").toStringList(), (QStringList{"Ana", ""}));
  EXPECT_EQ(window.get("queue_panel_durations").toStringList(), (QStringList{"1:01", "2:02"}));
  EXPECT_EQ(window.get("queue_panel_paths").toStringList(), (QStringList{"/m/uno.flac", "/m/dos.flac"}));
  EXPECT_EQ(pictures_of(window.get("queue_panel_covers")), (QVariantList{0, 3}));
  EXPECT_EQ(window.get("queue_panel_flags").toList(), (QVariantList{false, true}));
  EXPECT_EQ(window.get("playing_playlist_id"), QVariant(3));
  EXPECT_EQ(window.get("playing_playlist_name"), QVariant("Viaje"));
  EXPECT_EQ(window.get("playlist_editor_description"), QVariant("Para el tren"));
  EXPECT_EQ(ui::picture_of(window.get("playlist_editor_cover")).width(), 5);
  EXPECT_EQ(ui::picture_of(window.get("playlist_cover_pending")).width(), 6);
  EXPECT_EQ(window.get("playlist_cover_loading"), QVariant(true));
  EXPECT_EQ(window.get("playlist_cover_request"), QVariant(12));
  EXPECT_EQ(window.get("selected_folder_count"), QVariant(2));
  EXPECT_EQ(window.get("folder_song_count"), QVariant(9));
  EXPECT_EQ(window.get("folder_count_generation"), QVariant(4));
  const QVariantList rows = queue_page(global_value("QueueState", "rows"));
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].toMap(), (QVariantMap{{"title", "Uno"},
                                          {"artist", "Ana"},
                                          {"duration", "1:01"},
                                          {"path", "/m/uno.flac"},
                                          {"position", 0},
                                          {"available", true}}));
  EXPECT_EQ(rows[1].toMap(), (QVariantMap{{"title", "Ido"},
                                          {"artist", ""},
                                          {"duration", ""},
                                          {"path", "/m/ido.flac"},
                                          {"position", 1},
                                          {"available", false}}));
  EXPECT_EQ(global_value("QueueState", "filter_text"), QVariant("un"));
  EXPECT_EQ(global_value("QueueState", "page_offset"), QVariant(30));
  EXPECT_EQ(global_value("QueueState", "has_next_page"), QVariant(true));
  EXPECT_EQ(global_value("QueueState", "view_open"), QVariant(true));
  EXPECT_EQ(global_value("QueueState", "removed_path"), QVariant("/m/tres.flac"));
  EXPECT_EQ(global_value("QueueState", "removed_position"), QVariant(6));
  EXPECT_EQ(global_value("QueueState", "notice"), QVariant("Canción quitada de la cola"));
  const QVariantList lists = app::plain_value(global_value("PlaylistPickerState", "playlists")).toList();
  ASSERT_EQ(lists.size(), 2);
  EXPECT_EQ(lists[0].toMap(), (QVariantMap{{"name", "Viaje"}, {"song_count", 10}, {"id", 3}}));
  EXPECT_EQ(lists[1].toMap(), (QVariantMap{{"name", "Casa"}, {"song_count", 0}, {"id", 8}}));
  EXPECT_EQ(global_value("PlaylistPickerState", "library_song_count"), QVariant(11));
  EXPECT_EQ(global_value("PlaylistPickerState", "many_playlists"), QVariant(true));
  EXPECT_EQ(global_value("PlaylistPickerState", "picker_playlist_id"), QVariant(8));
  EXPECT_EQ(global_value("PlaylistPickerState", "picker_playlist_name"), QVariant("Casa"));
  EXPECT_EQ(global_value("PlaylistPickerState", "picked_track_count"), QVariant(13));
  EXPECT_EQ(global_value("PlaylistPickerState", "picked_folder_count"), QVariant(14));
  EXPECT_EQ(global_value("PlaylistPickerState", "selection_revision"), QVariant(15));

  // The window overwrites members the owner writes, and the user moves
  // the queue selection, the view's filter, page and open state, the
  // notice and the cover request.
  ASSERT_TRUE(window.set("queue_window_start", 0));
  ASSERT_TRUE(window.set("playing_playlist_id", -1));
  ASSERT_TRUE(window.set("queue_panel_paths", QStringList{}));
  ASSERT_TRUE(window.set("track_loaded", false));
  set_global("QueueState", "removed_path", QString());
  set_global("PlaylistPickerState", "picker_playlist_id", -1);
  ASSERT_TRUE(window.set("queue_selected_path", QStringLiteral("/m/uno.flac")));
  ASSERT_TRUE(window.set("playlist_cover_request", 13));
  set_global("QueueState", "filter_text", QStringLiteral("do"));
  set_global("QueueState", "page_offset", 0);
  set_global("QueueState", "view_open", false);
  set_global("QueueState", "notice", QString());
  panel.take_input();

  playlists::WindowState expected = distinct_state();
  expected.queue_selected_path = "/m/uno.flac";
  expected.playlist_cover_request = 13;
  expected.queue.filter_text = "do";
  expected.queue.page_offset = 0;
  expected.queue.view_open = false;
  expected.queue.notice.clear();
  const playlists::WindowState& s = panel.state();
  EXPECT_EQ(s.queue_window_start, expected.queue_window_start);
  EXPECT_EQ(s.playing_playlist_id, expected.playing_playlist_id);
  EXPECT_EQ(s.queue_panel_paths, expected.queue_panel_paths);
  EXPECT_EQ(s.track_loaded, expected.track_loaded);
  EXPECT_EQ(s.queue.removed_path, expected.queue.removed_path);
  EXPECT_EQ(s.picker.picker_playlist_id, expected.picker.picker_playlist_id);
  EXPECT_EQ(s.queue_selected_path, expected.queue_selected_path);
  EXPECT_EQ(s.playlist_cover_request, expected.playlist_cover_request);
  EXPECT_EQ(s.queue.filter_text, expected.queue.filter_text);
  EXPECT_EQ(s.queue.page_offset, expected.queue.page_offset);
  EXPECT_EQ(s.queue.view_open, expected.queue.view_open);
  EXPECT_EQ(s.queue.notice, expected.queue.notice);

  // A change hands the window what changed, and the user's input taken
  // is not written back over newer input.
  ASSERT_TRUE(window.set("queue_selected_path", QStringLiteral("/m/otra.flac")));
  panel.change([&queue_length](playlists::WindowState& state) {
    queue_length = 8;
    state.queue.notice = "Cola vaciada";
  });
  EXPECT_EQ(window.get("queue_length"), QVariant(8));
  EXPECT_EQ(global_value("QueueState", "notice"), QVariant("Cola vaciada"));
  EXPECT_EQ(window.get("queue_selected_path"), QVariant("/m/otra.flac"));
}

}  // namespace
}  // namespace melvo::test
