#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <functional>

#include "app/settings/preferences.h"
#include "settings_fixtures.h"

namespace melvo::settings {
namespace {

using namespace testing_support;
using test::read_file;
using test::write_file;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (auto nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start)) {
    out.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

// Every field apart from its default, and every text apart from the others.
Preferences all_changed() {
  Preferences p;
  p.interface_size = 135;
  p.remember_track = false;
  p.mix_tracks = true;
  p.mix_seconds = 0;
  p.watch_library = false;
  p.scan_at_start = true;
  p.scan_subfolders = false;
  p.scan_minimum_mb = 25;
  p.remember_window = false;
  p.prefer_primary_monitor = false;
  p.custom_palette = true;
  p.theme_colors = "000001,abcdef,123456,ffffff,0a0b0c";
  p.font_family = "DejaVu Sans Mono";
  p.sidebar_player = false;
  p.waveform = false;
  p.live_levels = true;
  p.rounded_live_levels = false;
  p.remember_volume = false;
  p.normalize_volume = true;
  p.skip_silence = true;
  p.audio_output = "alsa:hw:CARD=PCH,DEV=0";
  p.initial_repeat = true;
  p.remember_shuffle = true;
  p.last_shuffle = false;
  p.advance_after_track = false;
  p.theme_mode = "transparent";
  p.dark = true;
  p.classic_theme = false;
  p.transparent_background_1 = "file:///home/ana/Fotos/playa%20azul.png";
  p.transparent_background_2 = "file://localhost/tmp/b.jpg";
  p.transparent_background = 1;
  p.focus_mode = true;
  p.notify_track_changes = false;
  p.notify_controls = "hidden";
  p.notify_duration = 30;
  p.notify_opacity = 0.5f;
  p.notify_position = "top-center";
  p.notify_show_cover = false;
  p.notify_origin = "manual";
  p.shortcut_play_pause = "Control+P";
  p.shortcut_previous = "Alt+B";
  p.shortcut_next = "Alt+N";
  p.shortcut_search = "Control+Shift+G";
  p.shortcut_queue = "W";
  p.shortcut_collapse_group = "UpArrow";
  p.shortcut_expand_group = "DownArrow";
  p.global_shortcuts_enabled = false;
  p.global_previous = "Control+Alt+1";
  p.global_play_pause = "Control+Alt+2";
  p.global_next = "Ctrl + Super + x";
  p.global_search = "Control+Alt+3";
  p.global_mini_player = "Control+Alt+4";
  p.global_track_notice = "Control+Alt+5";
  p.catalog_display = "details";
  p.catalog_columns = "title,artist;duration";
  p.catalog_compact_columns = "title;album";
  p.catalog_sort = "duration-desc";
  p.catalog_folder_tree = false;
  p.view = "Apoyar a Melvo";
  p.volume = 0.123f;
  p.muted = true;
  p.window_width = 8192;
  p.window_height = 480;
  p.window_maximized = true;
  p.main_position = Position{-20, 15};
  p.mini_position = Position{300, -40};
  p.mini_layer_position = LayerPosition{"HDMI-A-1", 0, 40};
  p.language = LanguageChoice::en;
  p.auto_updates = false;
  p.startup_sound = false;
  return p;
}

// all_changed() with every other switch, in the file's order, back at its
// default: two switches next to each other differ in one of the two
// records, so a swap between them shows. The theme's dark flag follows its
// mode and stays.
Preferences every_other_switch_back() {
  Preferences p = all_changed();
  const Preferences d;
  for (bool Preferences::*field :
       {&Preferences::remember_track, &Preferences::watch_library, &Preferences::scan_subfolders,
        &Preferences::prefer_primary_monitor, &Preferences::sidebar_player, &Preferences::live_levels,
        &Preferences::remember_volume, &Preferences::skip_silence, &Preferences::remember_shuffle,
        &Preferences::advance_after_track, &Preferences::focus_mode, &Preferences::notify_show_cover,
        &Preferences::catalog_folder_tree, &Preferences::window_maximized, &Preferences::startup_sound}) {
    p.*field = d.*field;
  }
  return p;
}

TEST(PreferencesFile, WritesSeventyLinesInFixedOrderAndReadsThemBack) {
  const auto text = format_preferences(default_preferences());
  ASSERT_TRUE(text);
  const auto lines = lines_of(*text);
  ASSERT_EQ(lines.size(), kPreferenceKeyCount);
  EXPECT_EQ(text->back(), '\n');
  EXPECT_EQ(lines.front(), "interface_size=100");
  EXPECT_EQ(lines[11], "theme_colors=2877ef,3788f5,4a91f5,4a91f5,4a91f5");
  EXPECT_EQ(lines[35], "notify_opacity=0.8");
  EXPECT_EQ(lines[58], "view=Mi música");
  EXPECT_EQ(lines[64], "main_position=");
  EXPECT_EQ(lines[67], "language=system");
  EXPECT_EQ(lines.back(), "startup_sound=true");
  EXPECT_EQ(parse_preferences(*text), default_preferences());

  for (const Preferences& changed : {all_changed(), every_other_switch_back()}) {
    const auto written = format_preferences(changed);
    ASSERT_TRUE(written);
    EXPECT_EQ(*format_preferences(parse_preferences(*written)), *written) << "read back and written again";
    EXPECT_EQ(parse_preferences(*written), changed);
  }
  const auto changed_text = format_preferences(all_changed());
  ASSERT_TRUE(changed_text);
  EXPECT_NE(changed_text->find("volume=0.123\n"), std::string::npos);
  EXPECT_NE(changed_text->find("main_position=-20,15\n"), std::string::npos);
  EXPECT_NE(changed_text->find("mini_layer_position=HDMI-A-1,0,40\n"), std::string::npos);
}

// The defaults' whole file, key by key in the order every earlier version
// wrote it: the settings table must keep each key, its place and its
// default.
TEST(PreferencesFile, TheDefaultsAreWrittenAsEveryVersionWroteThem) {
  const std::string expected =
      "interface_size=100\n"
      "remember_track=true\n"
      "mix_tracks=false\n"
      "mix_seconds=5\n"
      "watch_library=true\n"
      "scan_at_start=false\n"
      "scan_subfolders=true\n"
      "scan_minimum_mb=0\n"
      "remember_window=true\n"
      "prefer_primary_monitor=true\n"
      "custom_palette=false\n"
      "theme_colors=2877ef,3788f5,4a91f5,4a91f5,4a91f5\n"
      "font_family=\n"
      "sidebar_player=true\n"
      "waveform=true\n"
      "live_levels=false\n"
      "rounded_live_levels=true\n"
      "remember_volume=true\n"
      "normalize_volume=false\n"
      "skip_silence=false\n"
      "audio_output=\n"
      "initial_repeat=false\n"
      "remember_shuffle=false\n"
      "last_shuffle=true\n"
      "advance_after_track=true\n"
      "dark=false\n"
      "theme_mode=classic-light\n"
      "transparent_background_1=\n"
      "transparent_background_2=\n"
      "transparent_background=0\n"
      "classic_theme=true\n"
      "focus_mode=false\n"
      "notify_track_changes=true\n"
      "notify_controls=hover\n"
      "notify_duration=4\n"
      "notify_opacity=0.8\n"
      "notify_position=bottom-right\n"
      "notify_show_cover=true\n"
      "notify_origin=both\n"
      "shortcut_play_pause=Space\n"
      "shortcut_previous=Alt+J\n"
      "shortcut_next=Alt+K\n"
      "shortcut_search=Control+F\n"
      "shortcut_queue=Q\n"
      "shortcut_collapse_group=LeftArrow\n"
      "shortcut_expand_group=RightArrow\n"
      "global_shortcuts_enabled=true\n"
      "global_previous=Control+Alt+,\n"
      "global_play_pause=Control+Alt+-\n"
      "global_next=Control+Alt+.\n"
      "global_search=Control+Alt+K\n"
      "global_mini_player=Control+Alt+M\n"
      "global_track_notice=Control+Alt+I\n"
      "catalog_display=title-artist\n"
      "catalog_columns=\n"
      "catalog_compact_columns=\n"
      "catalog_sort=title-asc\n"
      "catalog_folder_tree=true\n"
      "view=Mi música\n"
      "volume=0.8\n"
      "muted=false\n"
      "window_width=1100\n"
      "window_height=720\n"
      "window_maximized=false\n"
      "main_position=\n"
      "mini_position=\n"
      "mini_layer_position=\n"
      "language=system\n"
      "auto_updates=true\n"
      "startup_sound=true\n";
  const auto text = format_preferences(default_preferences());
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, expected);
}

TEST(PreferencesFile, DarkIsDerivedAgainFromTheThemeMode) {
  Preferences p;
  p.theme_mode = "midnight";
  p.classic_theme = false;
  p.dark = true;
  const auto back = parse_preferences(*format_preferences(p));
  EXPECT_FALSE(back.dark);
  EXPECT_EQ(back.theme_mode, "midnight");
}

TEST(PreferencesFile, WriterRefusesControlCharactersInAnyText) {
  for (auto set : std::vector<std::function<void(Preferences&)>>{
           [](Preferences& p) { p.font_family = "Evil\nvolume=0"; }, [](Preferences& p) { p.catalog_columns = "a\rb"; },
           [](Preferences& p) { p.audio_output = std::string("x\x7f"); },
           [](Preferences& p) {
             p.mini_layer_position = LayerPosition{"a\tb", 1, 1};
           },
           // A stray byte does not hide the line break after it.
           [](Preferences& p) { p.font_family = "\xff\nvolume=0"; }, [](Preferences& p) { p.font_family = "a\x1f"; },
           [](Preferences& p) { p.font_family = "a\xc2\x9f"; },  // U+009F
       }) {
    Preferences p;
    set(p);
    EXPECT_FALSE(format_preferences(p));
    EXPECT_FALSE(save_preferences(p));
  }
  EXPECT_FALSE(std::filesystem::exists(prefs_path()));
  // The first characters past each control range are written as they are.
  Preferences printable;
  printable.font_family =
      "a b\xc2\xa0"
      "c";  // U+0020, U+00A0
  const auto text = format_preferences(printable);
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("font_family=a b\xc2\xa0"
                       "c\n"),
            std::string::npos);
}

// One line read over the defaults, and what it must leave in the record.
struct ReadCase {
  const char* text;
  std::function<bool(const Preferences&)> holds;
};

class ReadingRules : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadingRules, AppliesTheKeysRule) {
  const Preferences p = parse_preferences(GetParam().text);
  EXPECT_TRUE(GetParam().holds(p)) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Values, ReadingRules,
    ::testing::Values(
        ReadCase{"interface_size=79", [](auto& p) { return p.interface_size == 100; }},
        ReadCase{"interface_size=151", [](auto& p) { return p.interface_size == 100; }},
        ReadCase{"interface_size=+120", [](auto& p) { return p.interface_size == 120; }},
        ReadCase{"interface_size= 120", [](auto& p) { return p.interface_size == 100; }},
        ReadCase{"interface_size=-90", [](auto& p) { return p.interface_size == 100; }},
        ReadCase{"scan_minimum_mb=200", [](auto& p) { return p.scan_minimum_mb == 25; }},
        ReadCase{"scan_minimum_mb=3\nscan_minimum_mb=256", [](auto& p) { return p.scan_minimum_mb == 3; }},
        ReadCase{"notify_duration=1", [](auto& p) { return p.notify_duration == 4; }},
        ReadCase{"notify_duration=31", [](auto& p) { return p.notify_duration == 4; }},
        ReadCase{"notify_duration=2", [](auto& p) { return p.notify_duration == 2; }},
        ReadCase{"notify_duration=+30", [](auto& p) { return p.notify_duration == 30; }},
        ReadCase{"notify_opacity=0.49", [](auto& p) { return p.notify_opacity == 0.8f; }},
        ReadCase{"notify_opacity=5e-1", [](auto& p) { return p.notify_opacity == 0.5f; }},
        ReadCase{"volume=1", [](auto& p) { return p.volume == 1.0f; }},
        ReadCase{"volume=NaN", [](auto& p) { return p.volume == 0.8f; }},
        ReadCase{"volume=inf", [](auto& p) { return p.volume == 0.8f; }},
        ReadCase{"volume=.25", [](auto& p) { return p.volume == 0.25f; }},
        ReadCase{"volume=-0.1", [](auto& p) { return p.volume == 0.8f; }},
        ReadCase{"window_width=819", [](auto& p) { return p.window_width == 1100u; }},
        ReadCase{"window_width=8192", [](auto& p) { return p.window_width == 8192u; }},
        ReadCase{"window_height=480", [](auto& p) { return p.window_height == 480u; }},
        ReadCase{"window_width=99999999999999999999", [](auto& p) { return p.window_width == 1100u; }},
        ReadCase{"notify_show_cover=yes", [](auto& p) { return !p.notify_show_cover; }},
        ReadCase{"waveform=no", [](auto& p) { return p.waveform; }},
        ReadCase{"waveform=false", [](auto& p) { return !p.waveform; }},
        ReadCase{"mix_tracks=True", [](auto& p) { return !p.mix_tracks; }},
        ReadCase{"main_position=-20,15", [](auto& p) { return p.main_position == Position{-20, 15}; }},
        ReadCase{"main_position=20", [](auto& p) { return !p.main_position; }},
        ReadCase{"main_position=", [](auto& p) { return !p.main_position; }},
        ReadCase{"main_position=1,2,3", [](auto& p) { return !p.main_position; }},
        ReadCase{"mini_position=2147483648,0", [](auto& p) { return !p.mini_position; }},
        ReadCase{"mini_layer_position=DP-1,0,40",
                 [](auto& p) { return p.mini_layer_position == LayerPosition{"DP-1", 0, 40}; }},
        ReadCase{"mini_layer_position=DP-1,-1,40", [](auto& p) { return !p.mini_layer_position; }},
        ReadCase{"mini_layer_position=,0,40", [](auto& p) { return !p.mini_layer_position; }},
        ReadCase{"mini_layer_position=DP-1,0,40,1", [](auto& p) { return !p.mini_layer_position; }},
        ReadCase{"language=EN", [](auto& p) { return p.language == LanguageChoice::en; }},
        ReadCase{"language=ES", [](auto& p) { return p.language == LanguageChoice::system; }},
        ReadCase{"language=es", [](auto& p) { return p.language == LanguageChoice::es; }},
        ReadCase{"language=es_ES", [](auto& p) { return p.language == LanguageChoice::system; }},
        ReadCase{"transparent_background=1\ntransparent_background=0",
                 [](auto& p) { return p.transparent_background == 1u; }},
        ReadCase{"transparent_background=2", [](auto& p) { return p.transparent_background == 0u; }},
        ReadCase{"transparent_background_1=file:///a/b.png",
                 [](auto& p) { return p.transparent_background_1 == "file:///a/b.png"; }},
        ReadCase{"transparent_background_1=file://localhost/a%20b.png",
                 [](auto& p) { return p.transparent_background_1 == "file://localhost/a%20b.png"; }},
        ReadCase{"transparent_background_1=file://server/a.png",
                 [](auto& p) { return p.transparent_background_1.empty(); }},
        ReadCase{"transparent_background_1=file://10.0.0.1/a.png",
                 [](auto& p) { return p.transparent_background_1.empty(); }},
        ReadCase{"transparent_background_1=/home/a.png", [](auto& p) { return p.transparent_background_1.empty(); }},
        ReadCase{"transparent_background_1=mailto:a@b", [](auto& p) { return p.transparent_background_1.empty(); }},
        ReadCase{"shortcut_queue=123456789012345678901234567890123", [](auto& p) { return p.shortcut_queue == "Q"; }},
        ReadCase{"shortcut_queue=Control+\tQ", [](auto& p) { return p.shortcut_queue == "Q"; }},
        ReadCase{"shortcut_queue=", [](auto& p) { return p.shortcut_queue == "Q"; }},
        ReadCase{"shortcut_queue=NoSuchKey", [](auto& p) { return p.shortcut_queue == "NoSuchKey"; }},
        ReadCase{"view=Mi musica", [](auto& p) { return p.view == "Mi música"; }},
        ReadCase{"view=Apoyar a Melvo", [](auto& p) { return p.view == "Apoyar a Melvo"; }},
        ReadCase{"theme_colors=#2877EF, 3788f5,4a91f5 ,4a91f5,\n",
                 [](auto& p) { return p.theme_colors == "2877ef,3788f5,4a91f5,4a91f5,4a91f5"; }},
        ReadCase{"theme_colors=#ABCDEF,000000,111111,222222,333333",
                 [](auto& p) { return p.theme_colors == "abcdef,000000,111111,222222,333333"; }},
        ReadCase{
            "theme_colors=abcdef,000000",
            [](auto&
                   p) { return p.custom_palette == false && p.theme_colors == "2877ef,3788f5,4a91f5,4a91f5,4a91f5"; }},
        ReadCase{"font_family=\xef\xbb\xbfok", [](auto& p) { return p.font_family == "\xef\xbb\xbfok"; }},
        ReadCase{"catalog_columns=a\x01"
                 "b",
                 [](auto& p) { return p.catalog_columns.empty(); }},
        ReadCase{"notify_controls=Hover", [](auto& p) { return p.notify_controls == "hover"; }},
        ReadCase{"catalog_sort=duration-desc", [](auto& p) { return p.catalog_sort == "duration-desc"; }}));

// Each text's length limit on both sides: the longest value is kept whole,
// one byte more leaves the default.
TEST(PreferencesFile, TextLimitsKeepTheLongestValueAndRefuseOneMore) {
  struct Limit {
    const char* key;
    std::size_t limit;
    std::function<std::string(const Preferences&)> value;
    const char* suffix;
  };
  const Limit limits[] = {
      {"font_family", 160, [](const Preferences& p) { return p.font_family; }, ""},
      {"audio_output", 512, [](const Preferences& p) { return p.audio_output; }, ""},
      {"catalog_columns", 96, [](const Preferences& p) { return p.catalog_columns; }, ""},
      {"mini_layer_position", 256,
       [](const Preferences& p) { return p.mini_layer_position ? p.mini_layer_position->name : std::string(); },
       ",0,40"},
  };
  for (const Limit& l : limits) {
    SCOPED_TRACE(l.key);
    const std::string longest(l.limit, 'a');
    EXPECT_EQ(l.value(parse_preferences(std::string(l.key) + "=" + longest + l.suffix)), longest);
    EXPECT_EQ(l.value(parse_preferences(std::string(l.key) + "=" + longest + "a" + l.suffix)),
              l.value(default_preferences()));
  }
}

struct ThemeCase {
  const char* text;
  const char* mode;
  bool dark;
  bool classic;
};

class ThemeRules : public ::testing::TestWithParam<ThemeCase> {};

TEST_P(ThemeRules, DeriveModeDarkAndClassicLook) {
  const auto& c = GetParam();
  const Preferences p = parse_preferences(c.text);
  EXPECT_EQ(p.theme_mode, c.mode) << c.text;
  EXPECT_EQ(p.dark, c.dark) << c.text;
  EXPECT_EQ(p.classic_theme, c.classic) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Files, ThemeRules,
                         ::testing::Values(ThemeCase{"", "classic-light", false, true},
                                           ThemeCase{"dark=true", "dark", true, false},
                                           ThemeCase{"classic_theme=true", "light", false, true},
                                           ThemeCase{"theme_mode=midnight", "midnight", false, false},
                                           ThemeCase{"theme_mode=transparent", "transparent", true, false},
                                           ThemeCase{"theme_mode=Dark", "classic-light", false, true},
                                           ThemeCase{"theme_mode=classic", "classic", false, true},
                                           ThemeCase{"dark=true\ntheme_mode=light", "light", false, false},
                                           ThemeCase{"theme_mode=light\ndark=true", "light", true, false},
                                           ThemeCase{"theme_mode=dark\nclassic_theme=yes", "dark", true, false}));

TEST(PreferencesFile, ToleratesForeignLinesLineEndsAndTruncation) {
  const std::string text =
      "# comentario\r\n"
      "\r\n"
      "volume = 0.3\r\n"
      "Volume=0.3\r\n"
      "volume=0.4\r\n"
      "no equals sign here\r\n"
      "unknown_key_of_some_length=1\r\n"
      "volume=0.9\r\n"
      "volume=7\r\n"
      "mix_seconds=1";  // the file stops here, with no line end
  const Preferences p = parse_preferences(text);
  EXPECT_FLOAT_EQ(p.volume, 0.9f);
  EXPECT_EQ(p.mix_seconds, 1);
  Preferences expected;
  expected.volume = 0.9f;
  expected.mix_seconds = 1;
  EXPECT_EQ(p, expected);

  // A byte-order mark belongs to the first key, which then matches nothing.
  EXPECT_EQ(parse_preferences("\xef\xbb\xbfinterface_size=120\ninterface_size=90").interface_size, 90);
  EXPECT_EQ(parse_preferences("\xef\xbb\xbfinterface_size=120").interface_size, 100);
}

TEST(PreferencesStore, SavesIntoANewDirectoryAndLoadsItBack) {
  ASSERT_FALSE(std::filesystem::exists(config()));
  const Preferences p = all_changed();
  ASSERT_TRUE(save_preferences(p));
  EXPECT_EQ(load_preferences_at_startup(), p);
  // Nothing but the file itself is left behind by the write.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(config())) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"preferences.conf"});
  EXPECT_FALSE(std::filesystem::exists(config() / "errors.log"));
}

TEST(PreferencesStore, FailedSaveLeavesTheOldFileIntact) {
  Preferences old;
  old.volume = 0.25f;
  ASSERT_TRUE(save_preferences(old));
  const std::string before = read_file(prefs_path());
  {
    WritesFail guard;
    EXPECT_FALSE(save_preferences(all_changed()));
  }
  EXPECT_EQ(read_file(prefs_path()), before);
  EXPECT_EQ(load_preferences_at_startup(), old);
}

// A preferences file that is a device or a pipe, or a link to one, keeps
// nothing written to it: the save fails and leaves it as it was. A link to
// a regular file is written through and stays a link.
TEST(PreferencesStore, OnlyARegularFileKeepsTheSavedRecord) {
  namespace fs = std::filesystem;
  const fs::path work = test::dirs().work;
  const fs::path pipe = work / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // A device node of the test's own (what /dev/zero is), where the system
  // allows making one; never the system's own, which a faulty save would
  // replace when run by root.
  const fs::path zero = work / "zero";
  const bool have_device = ::mknod(zero.c_str(), S_IFCHR | 0600, ::makedev(1, 5)) == 0;
  const fs::path real = work / "real.conf";
  write_file(real, "interface_size=90\n");
  fs::create_directories(config());

  struct Case {
    const char* what;
    std::function<void()> make;
    fs::path kept;  // what must be left as it was; empty: the save succeeds
    fs::file_type type;
  };
  std::vector<Case> cases = {
      {"a link to a pipe", [&] { fs::create_symlink(pipe, prefs_path()); }, pipe, fs::file_type::fifo},
      {"a pipe", [&] { ::mkfifo(prefs_path().c_str(), 0600); }, prefs_path(), fs::file_type::fifo},
      {"a link to a regular file", [&] { fs::create_symlink(real, prefs_path()); }, {}, fs::file_type::regular},
  };
  if (have_device) {
    cases.push_back(
        {"a link to a device", [&] { fs::create_symlink(zero, prefs_path()); }, zero, fs::file_type::character});
  }
  const Preferences p = all_changed();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(prefs_path());
    c.make();
    const Status saved = save_preferences(p);
    EXPECT_EQ(saved.is_ok(), c.kept.empty());
    if (!c.kept.empty()) {
      EXPECT_EQ(fs::symlink_status(c.kept).type(), c.type);
    } else {
      EXPECT_TRUE(fs::is_symlink(prefs_path()));
      EXPECT_EQ(parse_preferences(read_file(real)), p);
    }
    // Only the file itself: no copy left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(config()), {}), 1);
  }
  EXPECT_FALSE(export_preferences(p, pipe));
  EXPECT_EQ(fs::symlink_status(pipe).type(), fs::file_type::fifo);
}

TEST(PreferencesStore, WithoutAnyConfigurationDirectory) {
  test::unset_env("XDG_CONFIG_HOME");
  test::unset_env("HOME");
  EXPECT_EQ(load_preferences_at_startup(), default_preferences());
  for (const Status& s : {save_preferences(default_preferences()), stage_next_preferences(default_preferences())}) {
    ASSERT_FALSE(s);
    EXPECT_EQ(s.message(), kNoConfigDirMessage);
  }
}

TEST(PreferencesStore, MissingFileGivesDefaultsSilently) {
  EXPECT_EQ(load_preferences_at_startup(), default_preferences());
  EXPECT_FALSE(std::filesystem::exists(config() / "errors.log"));
}

TEST(PreferencesStore, UnreadableFileGivesDefaultsAndIsLogged) {
  std::filesystem::create_directories(prefs_path());  // a directory where the file belongs
  EXPECT_EQ(load_preferences_at_startup(), default_preferences());
  EXPECT_EQ(count_of(error_log(), "preferences_read_failed"), 1);
}

TEST(PreferencesStore, NonUtf8LinesAreSkippedAndLoggedOnceOthersLoad) {
  write_file(prefs_path(),
             "volume=0.5\n"
             "font_family=Caf\xe9\n"
             "view=Listas\xff\n"
             "mix_seconds=9\n");
  const Preferences p = load_preferences_at_startup();
  EXPECT_FLOAT_EQ(p.volume, 0.5f);
  EXPECT_EQ(p.mix_seconds, 9);
  EXPECT_EQ(p.font_family, "");
  EXPECT_EQ(p.view, "Mi música");
  EXPECT_EQ(count_of(error_log(), "preferences_read_failed"), 1);
  // The user's file is not rewritten by reading it.
  EXPECT_NE(read_file(prefs_path()).find("Caf\xe9"), std::string::npos);
}

// A file of exactly the given size that sets the volume to 0.5.
std::string sized_preferences(std::size_t size) {
  std::string text = "volume=0.5\n# ";
  text.append(size - text.size() - 1, 'x');
  return text + "\n";
}

// A file past the size limit keeps every line that ends within it: a
// hand-edited file with one long line keeps the language, the size and
// the notices set above it; the long line, and what follows it, are not
// read, which is logged once. The file itself is left as it is.
TEST(PreferencesStore, FileOverTheSizeLimitKeepsEveryLineWithinItAndIsKept) {
  write_file(prefs_path(), sized_preferences(kPreferencesFileLimit));
  EXPECT_FLOAT_EQ(load_preferences_at_startup().volume, 0.5f);
  EXPECT_FALSE(std::filesystem::exists(config() / "errors.log"));

  const std::string above = "language=en\ninterface_size=120\nnotify_track_changes=false\n";
  const std::string too_large =
      above + "font_family=" + std::string(kPreferencesFileLimit, 'f') + "\nvolume=0.3\nmix_seconds=9\n";
  write_file(prefs_path(), too_large);
  const Preferences p = load_preferences_at_startup();
  EXPECT_EQ(p.language, LanguageChoice::en);
  EXPECT_EQ(p.interface_size, 120);
  EXPECT_FALSE(p.notify_track_changes);
  EXPECT_EQ(p.font_family, default_preferences().font_family);
  EXPECT_FLOAT_EQ(p.volume, default_preferences().volume);
  EXPECT_EQ(p.mix_seconds, default_preferences().mix_seconds);
  EXPECT_EQ(count_of(error_log(), "preferences_read_failed"), 1);
  EXPECT_EQ(read_file(prefs_path()), too_large);

  // The last line that ends right at the limit is read whole.
  std::string at_the_limit = "volume=0.4\n# ";
  at_the_limit.append(kPreferencesFileLimit - at_the_limit.size() - 1 - 13, 'x');
  at_the_limit += "\nmix_seconds=7\nlanguage=en\n";
  ASSERT_EQ(at_the_limit.find("mix_seconds=7\n") + 13, kPreferencesFileLimit);
  write_file(prefs_path(), at_the_limit);
  const Preferences q = load_preferences_at_startup();
  EXPECT_FLOAT_EQ(q.volume, 0.4f);
  EXPECT_EQ(q.mix_seconds, 7);
  EXPECT_EQ(q.language, default_preferences().language);
  EXPECT_EQ(count_of(error_log(), "preferences_read_failed"), 2);

  // A staged file past the limit is passed over silently and kept.
  write_file(prefs_path(), "volume=0.7\n");
  write_file(staged_path(), too_large);
  EXPECT_FLOAT_EQ(load_preferences_at_startup().volume, 0.7f);
  EXPECT_EQ(count_of(error_log(), "preferences_read_failed"), 2);
  EXPECT_EQ(read_file(staged_path()), too_large);
}

// A saved file with volume 0.1 and a staged one with volume 0.6.
struct StagedOverSaved : ::testing::Test {
  void SetUp() override {
    old.volume = 0.1f;
    ASSERT_TRUE(save_preferences(old));
    staged.volume = 0.6f;
    ASSERT_TRUE(stage_next_preferences(staged));
  }
  Preferences old;
  Preferences staged;
};

TEST_F(StagedOverSaved, ReplacesThePreferencesAtStartUp) {
  EXPECT_EQ(load_preferences_at_startup(), staged);
  EXPECT_FALSE(std::filesystem::exists(staged_path()));
  EXPECT_EQ(parse_preferences(read_file(prefs_path())), staged);
}

TEST_F(StagedOverSaved, StaysWhenItCannotBeApplied) {
  const std::string staged_text = read_file(staged_path());
  Preferences loaded;
  {
    WritesFail guard;
    loaded = load_preferences_at_startup();
  }
  EXPECT_EQ(loaded, old);
  EXPECT_EQ(read_file(staged_path()), staged_text);
  EXPECT_EQ(count_of(error_log(), "preferences_save_failed"), 1);
}

TEST(PreferencesStore, StagedFileThatIsNotUtf8IsIgnoredSilently) {
  write_file(staged_path(), "volume=0.3\nfont_family=\xff\n");
  write_file(prefs_path(), "volume=0.7\n");
  EXPECT_FLOAT_EQ(load_preferences_at_startup().volume, 0.7f);
  EXPECT_FALSE(std::filesystem::exists(config() / "errors.log"));
}

TEST(PreferencesBackup, ImportChecksTheFileAndStagesAParsedCopy) {
  const auto chosen = test::dirs().work / "melvo-preferencias.conf";
  // Marker line somewhere in the file, junk around it: the staged file is
  // written by the normal writer, never copied.
  write_file(chosen, "junk line\nvolume=0.4\ninterface_size=120\nfont_family=Serif\n");
  Preferences live;
  live.volume = 0.9f;
  ASSERT_TRUE(save_preferences(live));
  ASSERT_TRUE(import_backup(chosen));
  const std::string staged = read_file(staged_path());
  EXPECT_EQ(lines_of(staged).size(), kPreferenceKeyCount);
  EXPECT_EQ(staged.find("junk"), std::string::npos);
  // Nothing changes until the next start, which then applies the backup.
  EXPECT_FLOAT_EQ(parse_preferences(read_file(prefs_path())).volume, 0.9f);
  const Preferences next = load_preferences_at_startup();
  EXPECT_FLOAT_EQ(next.volume, 0.4f);
  EXPECT_EQ(next.interface_size, 120);
  EXPECT_EQ(next.font_family, "Serif");
  EXPECT_FALSE(std::filesystem::exists(staged_path()));
}

TEST(PreferencesBackup, ImportRefusesWhatIsNotABackup) {
  const auto path = test::dirs().work / "chosen.conf";
  const std::string marker = "interface_size=100\n";
  struct Case {
    std::string bytes;
    std::string message;
  };
  const std::vector<Case> refused = {
      {marker + std::string(kBackupSizeLimit + 1 - marker.size(), '#'), std::string(kNotABackupMessage)},
      {" " + marker, std::string(kNotABackupMessage)},
      {"volume=0.5\n", std::string(kNotABackupMessage)},
      {marker + "font_family=\xc3(\n", std::string(kNotUtf8Message)},
  };
  for (const auto& c : refused) {
    write_file(path, c.bytes);
    const Status s = import_backup(path);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.message(), c.message);
  }
  EXPECT_FALSE(import_backup(test::dirs().work / "missing.conf"));
  EXPECT_FALSE(std::filesystem::exists(staged_path()));

  write_file(path, marker + std::string(kBackupSizeLimit - marker.size(), '#'));
  EXPECT_TRUE(import_backup(path));
}

TEST(PreferencesBackup, ExportWritesTheRecordToAnyChosenPath) {
  const auto path = test::dirs().work / "sub" / "backup";
  const Preferences p = all_changed();
  ASSERT_TRUE(export_preferences(p, path));
  EXPECT_EQ(parse_preferences(read_file(path)), p);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
  EXPECT_FALSE(export_preferences(p, "/"));
}

TEST(PreferenceChecks, ShortcutTextsViewsAndFileAddresses) {
  EXPECT_TRUE(is_valid_shortcut_text("Control+Alt+K"));
  EXPECT_TRUE(is_valid_shortcut_text(std::string(32, 'x')));
  EXPECT_FALSE(is_valid_shortcut_text(std::string(33, 'x')));
  EXPECT_FALSE(is_valid_shortcut_text(""));
  EXPECT_FALSE(is_valid_shortcut_text("Alt+\xc2\x85"));  // U+0085
  EXPECT_TRUE(is_known_view("Álbumes"));
  EXPECT_FALSE(is_known_view("álbumes"));
  EXPECT_TRUE(is_local_file_url("file:///tmp/x.png"));
  EXPECT_FALSE(is_local_file_url("file:relative.png"));
  EXPECT_FALSE(is_local_file_url("not a url"));
}

}  // namespace
}  // namespace melvo::settings
