#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include <QImage>

#include "app/settings/background.h"
#include "app/settings/handlers.h"
#include "app/settings/notice.h"
#include "locale/language.h"
#include "locale/translation_table.h"
#include "recording_window.h"
#include "settings_fixtures.h"

namespace melvo::theme_background {
namespace {

using namespace settings::testing_support;
namespace fs = std::filesystem;

fs::path picture(const std::string& name, int w, int h, const char* format = "PNG") {
  const fs::path path = test::dirs().work / name;
  fs::create_directories(path.parent_path());
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::red);
  for (int x = 0; x < w / 2; ++x) image.setPixel(x, 0, qRgb(0, 0, 255));
  EXPECT_TRUE(image.save(QString::fromStdString(path.string()), format));
  return path;
}

std::string url_of(const fs::path& p) { return *path_to_file_url(p); }

void use_transparent(Harness& h, std::size_t slot, const std::string& url) {
  h.prefs().theme_mode = "transparent";
  h.prefs().classic_theme = false;
  h.prefs().transparent_background = slot;
  (slot == 0 ? h.prefs().transparent_background_1 : h.prefs().transparent_background_2) = url;
}

bool loaded(Harness& h) {
  return pump_until([&] { return !h.w().flag(WindowFlag::background_loading); });
}

TEST(BackgroundAddresses, ConvertBetweenPathsAndFileUrls) {
  EXPECT_EQ(url_of("/home/ana/Fotos/playa azul#1%.png"), "file:///home/ana/Fotos/playa%20azul%231%25.png");
  EXPECT_EQ(file_url_to_path("file:///home/ana/Fotos/playa%20azul%231%25.png"),
            fs::path("/home/ana/Fotos/playa azul#1%.png"));
  EXPECT_EQ(file_url_to_path("file://localhost/tmp/a.png"), fs::path("/tmp/a.png"));
  EXPECT_EQ(file_url_to_path(url_of("/tmp/caf\xe9.png")), fs::path("/tmp/caf\xe9.png"));
  EXPECT_FALSE(file_url_to_path("file://server/tmp/a.png"));
  EXPECT_FALSE(file_url_to_path(""));
  EXPECT_FALSE(file_url_to_path("relative.png"));
  EXPECT_FALSE(path_to_file_url("relative.png"));
}

TEST(BackgroundSlots, NamesComeFromTheFilesOrTheBuiltInNames) {
  Harness h;
  h.prefs().transparent_background_1 = url_of("/home/ana/Fotos/playa.png");
  h.prefs().transparent_background_2 = "file://otherhost/x.png";
  apply_to_window(h.w(), h.prefs());
  EXPECT_EQ(h.w().lists[WindowList::background_slot_names], (std::vector<std::string>{"playa.png", "Cian y rosa"}));
  // Not transparent: no picture is wanted and nothing loads.
  EXPECT_EQ(h.w().text(WindowText::background_image_path), "");
  EXPECT_FALSE(h.w().flag(WindowFlag::background_loading));
  h.prefs().theme_mode = "transparent";  // classic look still on
  apply_to_window(h.w(), h.prefs());
  EXPECT_FALSE(h.w().flag(WindowFlag::background_loading));
}

struct SizeCase {
  int w, h, out_w, out_h;
};

class BackgroundScaling : public ::testing::TestWithParam<SizeCase> {};

TEST_P(BackgroundScaling, FitsTheLargestSizeInside1536By1024) {
  const auto& c = GetParam();
  const QImage image = load_image(url_of(picture("p.png", c.w, c.h)));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), c.out_w);
  EXPECT_EQ(image.height(), c.out_h);
  EXPECT_EQ(image.format(), QImage::Format_RGBA8888);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BackgroundScaling,
                         ::testing::Values(SizeCase{3000, 1000, 1536, 512}, SizeCase{300, 200, 1536, 1024},
                                           SizeCase{1, 4000, 1, 1024}));

TEST(BackgroundLoading, BlursAndHandsThePictureToTheWindowOnItsThread) {
  Harness h;
  const auto path = picture("Fotos/playa.png", 600, 400);
  use_transparent(h, 0, url_of(path));
  apply_to_window(h.w(), h.prefs());
  EXPECT_TRUE(h.w().flag(WindowFlag::background_loading));
  ASSERT_TRUE(loaded(h));
  ASSERT_FALSE(h.w().background.isNull());
  EXPECT_EQ(h.w().background.size(), QSize(1536, 1024));
  // The blue edge has been blurred into the red around it.
  const QColor edge = h.w().background.pixelColor(768, 0);
  EXPECT_GT(edge.red(), 20);
  EXPECT_GT(edge.blue(), 20);
  EXPECT_EQ(h.w().notice(), "");
}

TEST(BackgroundLoading, UnusableFilesShowTheBuiltInBackground) {
  const auto big = test::dirs().work / "big.png";
  test::write_file(big, std::string(33u * 1024 * 1024 + 1, 'x'));
  const auto not_image = test::dirs().work / "text.png";
  test::write_file(not_image, "not an image");
  const auto cut = test::dirs().work / "cut.png";
  {
    std::ifstream whole(picture("whole.png", 300, 200), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    test::write_file(cut, bytes.substr(0, bytes.size() / 2));
  }
  for (const std::string& url : {url_of(picture("wide.png", 8193, 2)), url_of(big), url_of(not_image), url_of(cut),
                                 url_of(test::dirs().work / "missing.png"), url_of(test::dirs().work)}) {
    Harness h;
    use_transparent(h, 1, url);
    apply_to_window(h.w(), h.prefs());
    ASSERT_TRUE(loaded(h)) << url;
    EXPECT_TRUE(h.w().background.isNull()) << url;
    EXPECT_EQ(h.w().notice(), "No se pudo abrir la imagen. Se muestra el fondo de Melvo.") << url;
    // An unchanged address is not tried again.
    apply_to_window(h.w(), h.prefs());
    EXPECT_FALSE(h.w().flag(WindowFlag::background_loading));
  }
}

TEST(BackgroundLoading, ASlotChangeDuringALoadLoadsTheNewPicture) {
  Harness h;
  const auto first = picture("first.png", 2000, 2000);
  const auto second = picture("second.png", 20, 10);
  use_transparent(h, 0, url_of(first));
  h.prefs().transparent_background_2 = url_of(second);
  apply_to_window(h.w(), h.prefs());
  h.prefs().transparent_background = 1;
  apply_to_window(h.w(), h.prefs());
  ASSERT_TRUE(pump_until([&] { return !h.w().background.isNull(); }));
  ASSERT_TRUE(loaded(h));
  EXPECT_EQ(h.w().text(WindowText::background_image_path), url_of(second));
  EXPECT_EQ(h.w().background.size(), QSize(1536, 768));
}

TEST(BackgroundActions, PickUseAndResetSlots) {
  Harness h;
  use_transparent(h, 0, "");
  const auto chosen = picture("Fotos/playa.png", 30, 20);
  h.dialogs->answers = {chosen};
  settings_tools::handle_settings_action(h.ctx, settings::SettingsAction::BackgroundPick2);
  EXPECT_EQ(h.dialogs->asked[0].title, "Elegir imagen de fondo");
  EXPECT_EQ(h.dialogs->asked[0].filter->extensions, (std::vector<std::string>{"png", "jpg", "jpeg", "jfif"}));
  EXPECT_FALSE(h.dialogs->asked[0].start);
  EXPECT_EQ(h.prefs().transparent_background, 1u);
  EXPECT_EQ(h.prefs().transparent_background_2, url_of(chosen));
  EXPECT_EQ(settings::parse_preferences(test::read_file(prefs_path())).transparent_background_2, url_of(chosen));
  ASSERT_TRUE(loaded(h));
  EXPECT_EQ(h.w().lists[WindowList::background_slot_names][1], "playa.png");
  EXPECT_EQ(h.w().background_sets, 2);  // emptied, then the picture

  // The same file again is loaded again; the dialog starts in its folder.
  h.dialogs->answers = {chosen};
  settings_tools::handle_settings_action(h.ctx, settings::SettingsAction::BackgroundPick2);
  EXPECT_EQ(h.dialogs->asked[1].start, chosen.parent_path());
  ASSERT_TRUE(loaded(h));
  EXPECT_EQ(h.w().background_sets, 4);

  // Cancelling changes nothing, not even the selection.
  settings_tools::handle_settings_action(h.ctx, settings::SettingsAction::BackgroundPick1);
  EXPECT_EQ(h.prefs().transparent_background, 1u);
  EXPECT_EQ(h.dialogs->asked[2].start, chosen.parent_path());

  settings_tools::handle_settings_action(h.ctx, settings::SettingsAction::BackgroundUse1);
  EXPECT_EQ(h.w().number(Setting::transparent_background), 0);
  settings_tools::handle_settings_action(h.ctx, settings::SettingsAction::BackgroundUse2);
  settings_tools::handle_settings_action(h.ctx, settings::SettingsAction::BackgroundReset);
  EXPECT_EQ(h.prefs().transparent_background_2, "");
  EXPECT_EQ(h.prefs().transparent_background, 1u);
  EXPECT_EQ(h.w().lists[WindowList::background_slot_names][1], "Cian y rosa");
  {
    WritesFail guard;
    settings_tools::handle_settings_action(h.ctx, settings::SettingsAction::BackgroundUse1);
  }
  EXPECT_EQ(h.w().notice(), "No se pudo guardar el fondo");
  EXPECT_EQ(h.prefs().transparent_background, 1u);
  // The loader thread of the last change must not outlive the test's
  // application.
  EXPECT_TRUE(loaded(h));
}

// A chosen file that is no usable picture is refused, saying the picture
// was not used; the slot keeps its picture, in the window and on disk.
TEST(BackgroundActions, PickingAFileThatIsNoUsablePictureKeepsTheSavedOne) {
  const auto big = test::dirs().work / "big.png";
  test::write_file(big, std::string(33u * 1024 * 1024 + 1, 'x'));
  const auto text = test::dirs().work / "notes.png";
  test::write_file(text, "not an image");
  const auto kept = picture("kept.png", 30, 20);
  for (const fs::path& chosen : {text, big, picture("tall.png", 2, 8193)}) {
    Harness h;
    use_transparent(h, 0, "");
    h.prefs().transparent_background_2 = url_of(kept);
    ASSERT_TRUE(settings::save_preferences(h.prefs()));
    const std::string saved = test::read_file(prefs_path());
    h.dialogs->answers = {chosen};
    settings_tools::handle_settings_action(h.ctx, settings::SettingsAction::BackgroundPick2);
    EXPECT_EQ(h.w().notice(), "No se pudo usar esa imagen como fondo") << chosen;
    EXPECT_EQ(h.prefs().transparent_background_2, url_of(kept)) << chosen;
    EXPECT_EQ(h.prefs().transparent_background, 0u) << chosen;
    EXPECT_EQ(test::read_file(prefs_path()), saved) << chosen;
    EXPECT_FALSE(h.w().flag(WindowFlag::background_loading)) << chosen;
  }
}

// A refused pick's notice goes once a later pick is stored, in either
// language; a notice about something else stays.
TEST(BackgroundActions, AGoodPickAfterARefusedOneTakesTheRefusalsNoticeAway) {
  const auto text = test::dirs().work / "notes.png";
  test::write_file(text, "not an image");
  const auto good = picture("good.png", 30, 20);
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English" : "Spanish");
    locale::set_english(english);
    Harness h;
    use_transparent(h, 0, "");
    h.dialogs->answers = {text};
    settings_tools::handle_settings_action(h.ctx, settings::SettingsAction::BackgroundPick1);
    EXPECT_EQ(h.w().notice(), std::string(locale::tr("No se pudo usar esa imagen como fondo")));
    h.dialogs->answers = {good};
    settings_tools::handle_settings_action(h.ctx, settings::SettingsAction::BackgroundPick1);
    EXPECT_EQ(h.prefs().transparent_background_1, url_of(good));
    EXPECT_EQ(h.w().notice(), "");
    // A second good pick, over a notice of something else, leaves it.
    settings_tools::show_message(h.w(), "Atajos guardados");
    h.dialogs->answers = {good};
    settings_tools::handle_settings_action(h.ctx, settings::SettingsAction::BackgroundPick2);
    EXPECT_EQ(h.w().notice(), std::string(locale::tr("Atajos guardados")));
    // The picture loads on a worker of its own; the harness goes once it is in.
    EXPECT_TRUE(loaded(h));
  }
  locale::set_english(false);
}

// What the user changes while the chooser is open stays: the picture is
// stored on the record as it is when the answer comes.
TEST(BackgroundActions, APickKeepsWhatChangedWhileTheChooserWasOpen) {
  Harness h;
  use_transparent(h, 0, "");
  const bool remembered = h.prefs().remember_track;
  const auto chosen = picture("tarde.png", 30, 20);
  h.dialogs->hold = true;
  h.dialogs->answers = {chosen};
  settings_tools::handle_settings_action(h.ctx, settings::SettingsAction::BackgroundPick2);
  EXPECT_EQ(h.prefs().transparent_background, 0u);
  settings_tools::handle_settings_action(h.ctx, settings::SettingsAction::RememberTrack);
  h.dialogs->answer_held();
  const settings::Preferences stored = settings::parse_preferences(test::read_file(prefs_path()));
  EXPECT_EQ(stored.transparent_background_2, url_of(chosen));
  EXPECT_EQ(stored.transparent_background, 1u);
  EXPECT_EQ(stored.remember_track, !remembered);
  EXPECT_EQ(h.prefs().remember_track, !remembered);
  EXPECT_TRUE(loaded(h));
}

}  // namespace
}  // namespace melvo::theme_background
