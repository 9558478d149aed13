#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/playlists/m3u.h"
#include "app/playlists/store.h"
#include "app/settings/settings_fixtures.h"
#include "locale/language.h"
#include "playlists/fixture.h"
#include "support/test_dirs.h"

namespace melvo::test {
namespace {

namespace fs = std::filesystem;

class M3uTest : public ::testing::Test {
 protected:
  std::string p(const std::string& rel) { return (f.music / rel).string(); }
  // An open playlist of the given library paths, in order.
  std::int64_t open_playlist(const std::string& name, const std::vector<std::string>& paths) {
    const auto pl = f.add_playlist(name);
    std::int64_t pos = 0;
    for (const auto& path : paths) f.add_to_playlist(pl, f.add_track(path, "t"), pos++);
    f.host.browse.open_playlist_id = static_cast<int>(pl);
    f.host.browse.open_playlist_name = name;
    return pl;
  }
  std::string export_to(const fs::path& target) {
    f.host.dialog_answer = target.string();
    f.handlers.export_m3u();
    return fs::exists(target) ? read_file(target) : std::string();
  }
  // Imports `content` written to `name` in the work folder; the new playlist's id or -1.
  std::int64_t import_text(const std::string& content, const std::string& name = "list.m3u8") {
    const fs::path file = f.music / name;
    write_file(file, content);
    f.host.dialog_answer = file.string();
    f.host.browse.open_playlist_id = -1;
    f.handlers.import_m3u();
    return f.host.browse.open_playlist_id;
  }
  PlaylistsFixture f;
};

TEST_F(M3uTest, ExportWritesRelativePathsInsideTheFolderAndAbsoluteOnesOutside) {
  const auto pl = open_playlist("Road/Trip", {p("a/b.mp3"), p("c.flac"), "/elsewhere/d.ogg"});
  EXPECT_EQ(export_to(f.music / "x.m3u8"), "#EXTM3U\na/b.mp3\nc.flac\n/elsewhere/d.ogg\n");
  EXPECT_EQ(f.host.last_notice(), "PlayList exportada: 3 canciones");
  EXPECT_EQ(f.host.proposed_name, "Road_Trip.m3u8");
  EXPECT_EQ(f.host.dialog_filter.name, "PlayList M3U/M3U8");
  EXPECT_EQ(f.host.dialog_filter.extensions, (std::vector<std::string>{"m3u", "m3u8"}));
  fs::create_directories(f.music / "lists");
  EXPECT_EQ(export_to(f.music / "lists" / "x.m3u8"),
            "#EXTM3U\n" + p("a/b.mp3") + "\n" + p("c.flac") + "\n/elsewhere/d.ogg\n");
  // A sibling folder that only shares a prefix is not "inside".
  fs::create_directories(f.music.string() + "2");
  EXPECT_EQ(export_to(f.music.string() + "2/x.m3u"),
            "#EXTM3U\n" + p("a/b.mp3") + "\n" + p("c.flac") + "\n/elsewhere/d.ogg\n");
  EXPECT_EQ(f.playlist_tracks(pl).size(), 3u);
}

TEST_F(M3uTest, ExportSkipsPathsThatWouldSplitAndReplacesBadBytes) {
  // A line break of either kind inside a path would split it into two entries.
  open_playlist("P", {p("a\nb.mp3"), p("c\rd.mp3"), p("ok.mp3"), "/m/\xff.mp3"});
  EXPECT_EQ(export_to(f.music / "x.m3u"), "#EXTM3U\nok.mp3\n/m/\xef\xbf\xbd.mp3\n");
  EXPECT_EQ(f.host.last_notice(), "PlayList exportada: 2 canciones");
}

TEST_F(M3uTest, ExportGuardsAndFailuresLeaveTheOldFile) {
  f.host.browse.open_playlist_id = -1;
  f.handlers.export_m3u();
  EXPECT_EQ(f.host.last_notice(), "Abre una PlayList para exportarla");
  EXPECT_EQ(f.host.dialogs, 0);

  const auto pl = open_playlist("P", {});
  EXPECT_EQ(export_to(f.music / "empty.m3u8"), "#EXTM3U\n");
  EXPECT_EQ(f.host.last_notice(), "PlayList exportada: 0 canciones");

  const fs::path old = f.music / "old.m3u8";
  write_file(old, "#EXTM3U\nprevious.mp3\n");
  f.exec("DELETE FROM playlists WHERE id = " + std::to_string(pl));
  EXPECT_EQ(export_to(old), "#EXTM3U\nprevious.mp3\n");
  EXPECT_EQ(f.host.last_notice(), "La PlayList ya no está disponible");

  open_playlist("Q", {p("a.mp3")});
  f.exec("ALTER TABLE tracks RENAME TO tracks_away");
  EXPECT_EQ(export_to(old), "#EXTM3U\nprevious.mp3\n");
  EXPECT_EQ(f.host.last_notice(), "No se pudo actualizar la biblioteca local");
  f.exec("ALTER TABLE tracks_away RENAME TO tracks");

  // The target cannot be written: a folder of that name.
  fs::create_directories(f.music / "folder.m3u");
  export_to(f.music / "folder.m3u");
  EXPECT_EQ(f.host.last_notice(), "No se pudo leer o guardar la PlayList M3U");
  EXPECT_TRUE(fs::is_directory(f.music / "folder.m3u"));

  f.host.dialog_answer.reset();
  const auto before = f.host.notices.size();
  f.handlers.export_m3u();
  EXPECT_EQ(f.host.notices.size(), before);
}

// The disk takes only the first bytes of the new file: the export says it
// failed, and the file that was there stays whole.
TEST_F(M3uTest, ExportThatCannotBeWrittenWholeLeavesTheOldFile) {
  std::vector<std::string> paths;
  for (int i = 0; i < 20; ++i) paths.push_back("/elsewhere/song-" + std::to_string(i) + ".mp3");
  open_playlist("Larga", paths);
  const fs::path old = f.music / "old.m3u8";
  write_file(old, "#EXTM3U\nprevious.mp3\n");
  {
    settings::testing_support::WritesFail full;
    export_to(old);
  }
  EXPECT_EQ(read_file(old), "#EXTM3U\nprevious.mp3\n");
  EXPECT_EQ(f.host.last_notice(), "No se pudo leer o guardar la PlayList M3U");
}

TEST(M3uNames, ProposedExportNames) {
  for (const auto& [name, file] :
       std::vector<std::pair<std::string, std::string>>{{"Mix", "Mix.m3u8"},
                                                        {"../../etc/passwd", "_.._etc_passwd.m3u8"},
                                                        {".hidden", "hidden.m3u8"},
                                                        {"a\nb\tc", "a_b_c.m3u8"},
                                                        {"Canción", "Canción.m3u8"}})
    EXPECT_EQ(playlists::proposed_export_name(name), file) << name;
}

TEST_F(M3uTest, ExportedFilesImportBackUnderUniqueNames) {
  const auto a = f.add_track(p("a/b.mp3"), "b");
  const auto c = f.add_track(p("c.flac"), "c");
  const auto pl = f.add_playlist("Src");
  f.add_to_playlist(pl, c, 0);
  f.add_to_playlist(pl, a, 3);
  f.host.browse.open_playlist_id = static_cast<int>(pl);
  export_to(f.music / "Trip.m3u8");
  f.host.dialog_answer = (f.music / "Trip.m3u8").string();
  f.handlers.import_m3u();
  const auto first = f.host.browse.open_playlist_id;
  EXPECT_EQ(f.host.last_notice(), "PlayList importada: 2 canciones, 0 omitidas");
  EXPECT_EQ(f.playlist_tracks(first, true), (std::vector<std::int64_t>{c, a}));
  EXPECT_EQ(f.host.browse.open_playlist_name, "Trip");
  EXPECT_EQ(f.host.browse.current_view, catalog::ViewKey::Playlists);
  EXPECT_EQ(f.host.browse.catalog_filter_kind, catalog::FilterKind::Playlist);
  EXPECT_EQ(f.host.browse.catalog_filter_value, std::to_string(first));
  EXPECT_EQ(f.host.refreshes.back(), 0);
  f.handlers.import_m3u();
  EXPECT_EQ(f.host.browse.open_playlist_name, "Trip (2)");
}

// Each chooser says what it is for, titled after the button that opens it,
// in the interface language; cancelling it leaves everything as it was.
TEST_F(M3uTest, ChoosersAreTitledAfterTheirActions) {
  struct Case {
    const char* action;
    void (playlists::PlaylistHandlers::*run)();
    const char* spanish;
    const char* english;
    const char* filter;
  };
  const Case cases[] = {
      {"import", &playlists::PlaylistHandlers::import_m3u, "Importar M3U", "Import M3U", "PlayList M3U"},
      {"export", &playlists::PlaylistHandlers::export_m3u, "Exportar", "Export", "PlayList M3U/M3U8"},
  };
  const auto pl = open_playlist("Viaje", {p("a.mp3")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    f.host.dialog_answer.reset();
    f.host.dialog_title.clear();
    (f.handlers.*c.run)();
    EXPECT_EQ(f.host.dialog_title, c.spanish);
    EXPECT_EQ(f.host.dialog_filter.name, c.filter);
    EXPECT_EQ(f.host.dialog_filter.extensions, (std::vector<std::string>{"m3u", "m3u8"}));
    locale::apply_language(locale::LanguagePreference::English);
    (f.handlers.*c.run)();
    locale::apply_language(locale::LanguagePreference::Spanish);
    EXPECT_EQ(f.host.dialog_title, c.english);
    EXPECT_TRUE(f.host.notices.empty());
    EXPECT_EQ(f.host.browse.open_playlist_id, pl);
  }
}

TEST_F(M3uTest, ReaderAcceptsBomCrlfAndDirectives) {
  const auto a = f.add_track(p("a.mp3"), "a");
  const auto b = f.add_track(p("sub/b.ogg"), "b");
  const std::string file =
      "\xef\xbb\xbf#EXTM3U\r\n#EXTINF:123,Artist - Title\r\n  a.mp3  \r\n\r\n\xef\xbb\xbf sub/b.ogg\r\n# comment";
  const auto id = import_text(file);
  ASSERT_GT(id, 0) << f.host.last_notice();
  EXPECT_EQ(f.playlist_tracks(id, true), (std::vector<std::int64_t>{a, b}));
}

// "." and ".." are read by name, not through the disk: the songs' files and
// the folders the entries pass through need not exist.
TEST_F(M3uTest, DotSegmentsAreResolvedByName) {
  const auto a = f.add_track(p("a.mp3"), "a", false);
  const auto b = f.add_track(p("sub/b.mp3"), "b", false);
  const auto id = import_text("./a.mp3\nnowhere/../sub/./b.mp3\n");
  ASSERT_GT(id, 0) << f.host.last_notice();
  EXPECT_EQ(f.playlist_tracks(id, true), (std::vector<std::int64_t>{a, b}));
  EXPECT_EQ(f.host.last_notice(), "PlayList importada: 2 canciones, 0 omitidas");
}

TEST_F(M3uTest, EntriesThatNameNoLibraryTrackAreOmitted) {
  const auto a = f.add_track(p("a.mp3"), "a");
  const auto d = f.add_track(p("d.wav"), "d");
  fs::create_directories(f.music / "links");
  fs::create_symlink(p("d.wav"), f.music / "links" / "d.wav");
  write_file(f.music / "x.m4a", "x");
  const std::string entries =
      "a.mp3\n"                         // imported
      "sub/../a.mp3\n"                  // the same track again: omitted
      "x.m4a\n"                         // not an audio type
      "/not/in/library.mp3\n"           // outside the library
      "../../../../../../etc/passwd\n"  // traversal to a file that is no track
      "sub\\a.mp3\n"                    // backslashes are taken literally
      "file://" +
      p("a.mp3") +
      "\n"             // no URLs
      "links/d.wav\n"  // matched through the link's target
      "a\x01.mp3\n"
      "nul\0.mp3\n";
  const auto id = import_text(std::string(entries.data(), entries.size()));
  ASSERT_GT(id, 0) << f.host.last_notice();
  EXPECT_EQ(f.playlist_tracks(id, true), (std::vector<std::int64_t>{a, d}));
  EXPECT_EQ(f.host.last_notice(), "PlayList importada: 2 canciones, 8 omitidas");
}

TEST_F(M3uTest, NothingImportableCreatesNoPlaylist) {
  f.add_track(p("a.mp3"), "a");
  struct Case {
    std::string content;
    std::string file;
    std::string notice;
  };
  const std::vector<Case> cases = {
      {"#EXTM3U\n/nowhere.mp3\nsong.m4a\n", "none.m3u", "No se encontraron canciones disponibles en la biblioteca"},
      {"", "empty.m3u", "No se encontraron canciones disponibles en la biblioteca"},
      {"Canci\xf3n.mp3\n", "latin1.m3u", "La PlayList debe estar codificada como UTF-8"},
      {"a.mp3\n", "   .m3u", "No se pudo obtener un nombre válido para la PlayList"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(import_text(c.content, c.file), -1) << c.file;
    EXPECT_EQ(f.host.last_notice(), c.notice) << c.file;
  }
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM playlists"), 0);
  EXPECT_GT(import_text("a.mp3\n", ".m3u"), 0);
  EXPECT_EQ(f.host.browse.open_playlist_name, ".m3u");
}

TEST_F(M3uTest, SizeAndEntryLimits) {
  f.add_track(p("a.mp3"), "a");
  std::string exact = "a.mp3\n#";
  exact += std::string(static_cast<std::size_t>(playlists::kM3uByteLimit) - exact.size(), 'x');
  EXPECT_GT(import_text(exact, "exact.m3u"), 0) << f.host.last_notice();
  EXPECT_EQ(import_text(exact + "x", "over.m3u"), -1);
  EXPECT_EQ(f.host.last_notice(), "La PlayList supera el límite de 2 MiB");

  std::string many;
  for (int i = 0; i < 9'999; ++i) many += "#EXTINF:1,x\n\n/m/" + std::to_string(i) + ".mp3\n";
  const std::int64_t full = import_text(many + "a.mp3\n", "full.m3u");
  EXPECT_EQ(full, f.count("SELECT MAX(id) FROM playlists"));
  EXPECT_EQ(f.host.last_notice(), "PlayList importada: 1 canción, 9999 omitidas");
  EXPECT_EQ(import_text(many + "a.mp3\n# comment\nb.mp3\n", "too_many.m3u"), -1);
  EXPECT_EQ(f.host.last_notice(), "La PlayList supera el límite de 10 000 entradas");
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM playlists"), 2);
}

// A named pipe (a "party.m3u" from an unpacked archive) or a folder is
// refused at once, unread: nothing waits for a writer.
TEST_F(M3uTest, OnlyRegularFilesAreImported) {
  f.add_track(p("a.mp3"), "a");
  const fs::path pipe = f.music / "party.m3u";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const fs::path folder = f.music / "carpeta.m3u";
  fs::create_directories(folder);
  for (const fs::path& chosen : {pipe, folder}) {
    f.host.dialog_answer = chosen.string();
    f.handlers.import_m3u();
    EXPECT_EQ(f.host.last_notice(), "No se pudo leer o guardar la PlayList M3U") << chosen;
  }
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM playlists"), 0);
}

TEST(M3uNoLibrary, ImportAndExportReportTheLibrary) {
  NoLibrary n;
  write_file(dirs().work / "l.m3u", "a.mp3\n");
  n.host.dialog_answer = (dirs().work / "l.m3u").string();
  n.handlers.import_m3u();
  EXPECT_EQ(n.host.last_notice(), "No se pudo actualizar la biblioteca local");
  n.host.browse.open_playlist_id = 1;
  n.handlers.export_m3u();
  EXPECT_EQ(n.host.last_notice(), "No se pudo actualizar la biblioteca local");
  const std::string log = read_file(dirs().config_home / "melvo" / "errors.log");
  EXPECT_NE(log.find("library_write_failed"), std::string::npos);
  EXPECT_NE(log.find("library_read_failed"), std::string::npos);
  EXPECT_FALSE(fs::exists(dirs().work / "l.m3u8"));
}

}  // namespace
}  // namespace melvo::test
