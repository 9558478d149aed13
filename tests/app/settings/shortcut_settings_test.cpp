#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "app/settings/apply.h"
#include "app/settings/handlers.h"
#include "recording_window.h"
#include "settings_fixtures.h"

namespace melvo::settings {
namespace {

using namespace testing_support;

using Seven = std::array<std::string, 7>;
using Six = std::array<std::string, 6>;

const Seven kLocalDefaults = {"Space", "Alt+J", "Alt+K", "Control+F", "Q", "LeftArrow", "RightArrow"};
const Six kGlobalDefaults = {"Control+Alt+,", "Control+Alt+-", "Control+Alt+.",
                             "Control+Alt+K", "Control+Alt+M", "Control+Alt+I"};

Seven with_local(std::size_t i, std::string text) {
  Seven t = kLocalDefaults;
  t[i] = std::move(text);
  return t;
}

TEST(LocalShortcuts, SavesValidTextsTrimmedAsASavedNotice) {
  Harness h;
  save_local_shortcuts(h.ctx, with_local(3, "  Control+G\t"));
  EXPECT_EQ(h.w().notice(), "Atajos guardados");
  EXPECT_TRUE(h.w().notice_confirmed());
  EXPECT_EQ(h.prefs().shortcut_search, "Control+G");
  EXPECT_EQ(h.w().text(Setting::shortcut_search), "Control+G");
  EXPECT_EQ(h.w().bindings[WindowBinding::search_keys], *parse_key_binding("Control+G"));
  EXPECT_EQ(parse_preferences(test::read_file(prefs_path())).shortcut_search, "Control+G");
}

struct Refusal {
  Seven texts;
  const char* message;
};

class LocalRefusals : public ::testing::TestWithParam<Refusal> {};

// Nothing is saved, and the stored shortcuts come back into every field
// and binding, the refused one and the other edits alike, so that no text
// names a key that does not act.
TEST_P(LocalRefusals, BringTheStoredShortcutsBackAndChangeNothing) {
  Harness h;
  h.ctx.prefs->shortcut_previous = "Alt+H";
  h.w().shown[Setting::shortcut_queue] = std::string("typed on the page");
  h.w().shown[Setting::shortcut_search] = std::string("Control+B");
  h.w().shown[Setting::shortcut_previous] = std::string("Control+Plus");
  save_local_shortcuts(h.ctx, GetParam().texts);
  EXPECT_EQ(h.w().notice(), GetParam().message);
  EXPECT_EQ(h.w().text(Setting::shortcut_queue), "Q");
  EXPECT_EQ(h.w().text(Setting::shortcut_search), "Control+F");
  EXPECT_EQ(h.w().text(Setting::shortcut_previous), "Alt+H");
  EXPECT_EQ(h.w().bindings.at(WindowBinding::previous_keys), parse_key_binding("Alt+H"));
  EXPECT_EQ(h.w().bindings.at(WindowBinding::queue_keys), parse_key_binding("Q"));
  settings::Preferences stored = default_preferences();
  stored.shortcut_previous = "Alt+H";
  EXPECT_EQ(*h.ctx.prefs, stored);
  EXPECT_FALSE(std::filesystem::exists(prefs_path()));
}

const char* const kInvalid = "Atajo no válido. Usa una tecla o modificador+tecla (por ejemplo Control+P).";

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalRefusals,
    ::testing::Values(
        Refusal{with_local(0, "control+p"), kInvalid},
        // A blank text would leave the action without any key.
        Refusal{with_local(4, "   "), kInvalid},
        Refusal{with_local(4, "Control+f"), "Un atajo está asignado a más de una acción"},
        // The in-player reader takes "Control" only, so "Ctrl+F" is no second Control+F.
        Refusal{with_local(4, "Ctrl+F"), kInvalid},
        // Modifiers held alone name no key.
        Refusal{with_local(4, "Control+Shift"), kInvalid}, Refusal{with_local(4, "Control+"), kInvalid},
        Refusal{with_local(4, "Control+Shift+2"), "Ese atajo está reservado para navegar por la biblioteca"},
        Refusal{with_local(4, "Control+Plus"), "Ese atajo está reservado para cambiar el tamaño de la interfaz"},
        Refusal{with_local(4, "Control+Shift?+Plus"), "Ese atajo está reservado para cambiar el tamaño de la interfaz"},
        // The first slot is compared with the last.
        Refusal{with_local(6, "Space"), "Un atajo está asignado a más de una acción"},
        // Checked in order: the duplicate comes before the invalid text.
        Refusal{Seven{"Space", "Alt+J", "Alt+K", "Alt+J", "bad+bad", "LeftArrow", "RightArrow"},
                "Un atajo está asignado a más de una acción"}));

TEST(LocalShortcuts, AClashWithAGlobalShortcutBringsTheStoredTextsBack) {
  Harness h;
  for (const char* clash : {"control+alt+K", "Ctrl+Alt+K"}) {
    h.w().shown[Setting::shortcut_queue] = std::string(clash);
    save_local_shortcuts(h.ctx, with_local(4, clash == std::string("Ctrl+Alt+K") ? "Control+Alt+K" : "Alt+Control+K"));
    EXPECT_EQ(h.w().notice(), "Un atajo local coincide con uno global") << clash;
    EXPECT_EQ(h.w().text(Setting::shortcut_queue), "Q");
  }
  // Every global slot is compared with every local one: the first local
  // slot with the last global one, and the last with the first.
  for (const auto& [slot, chord] :
       {std::pair{std::size_t{0}, "Control+Alt+I"}, std::pair{std::size_t{6}, "Control+Alt+,"}}) {
    save_local_shortcuts(h.ctx, with_local(slot, chord));
    EXPECT_EQ(h.w().notice(), "Un atajo local coincide con uno global") << chord;
  }
  EXPECT_EQ(h.prefs(), default_preferences());
  EXPECT_FALSE(std::filesystem::exists(prefs_path()));
}

TEST(LocalShortcuts, AFailedSaveIsLoggedButTheNewShortcutsStayActive) {
  Harness h;
  {
    WritesFail guard;
    save_local_shortcuts(h.ctx, with_local(5, "Home"));
  }
  EXPECT_EQ(h.w().notice(), "No se pudieron guardar los atajos");
  EXPECT_EQ(h.prefs().shortcut_collapse_group, "Home");
  EXPECT_EQ(h.w().text(Setting::shortcut_collapse_group), "Home");
  EXPECT_EQ(count_of(error_log(), "preferences_save_failed"), 1);
}

TEST(LocalShortcuts, IgnoresCallsFromOtherThreadsAndClosedWindows) {
  Harness h;
  std::thread([&] { save_local_shortcuts(h.ctx, with_local(4, "W")); }).join();
  EXPECT_EQ(h.prefs().shortcut_queue, "Q");
  h.window.reset();
  save_local_shortcuts(h.ctx, with_local(4, "W"));
  EXPECT_EQ(h.prefs().shortcut_queue, "Q");
}

TEST(LocalShortcuts, RestoreBringsBackTheDefaultsOnly) {
  Harness h;
  h.prefs().shortcut_play_pause = "P";
  h.prefs().shortcut_expand_group = "End";
  h.prefs().global_next = "Super+N";
  restore_local_shortcuts(h.ctx);
  EXPECT_EQ(h.prefs().shortcut_play_pause, "Space");
  EXPECT_EQ(h.prefs().shortcut_expand_group, "RightArrow");
  EXPECT_EQ(h.prefs().global_next, "Super+N");
  EXPECT_EQ(h.w().text(Setting::shortcut_play_pause), "Space");
  EXPECT_EQ(parse_preferences(test::read_file(prefs_path())), h.prefs());
}

TEST(GlobalShortcuts, InvalidOrRepeatedTextsAreRefused) {
  Harness h;
  for (const Six& texts :
       {// Every slot is read, the first and the last too.
        Six{"Control+5", "Control+Alt+-", "Control+Alt+.", "Control+Alt+K", "Control+Alt+M", "Control+Alt+I"},
        Six{"Control+Alt+,", "Control+Alt+-", "Control+Alt+.", "Control+Alt+K", "Control+Alt+M", "Control+5"},
        // Modifiers alone name no key.
        Six{"Control+Alt+,", "Control+Alt+-", "Control+Alt+.", "Control+Alt", "Control+Alt+M", "Control+Alt+I"},
        // Every pair is compared: the first with the last, and neighbours.
        Six{"Control+Alt+,", "Control+Alt+-", "Control+Alt+.", "Control+Alt+K", "Control+Alt+M", "control+alt+,"},
        // One chord in two spellings is the same shortcut twice.
        Six{"Control+Alt+,", "Control+Alt+-", "Control+Alt+.", "Control+Alt+K", "Ctrl+Alt+K", "Control+Alt+I"}}) {
    h.w().shown[Setting::global_search] = std::string("typed");
    save_global_shortcuts(h.ctx, texts, true);
    EXPECT_EQ(h.w().notice(), "Atajos globales inválidos o repetidos");
    EXPECT_EQ(h.w().text(Setting::global_search), "Control+Alt+K");
  }
  EXPECT_TRUE(h.hotkeys->sent.empty());
}

TEST(GlobalShortcuts, AClashWithAStoredLocalShortcutIsRefused) {
  Harness h;
  h.prefs().shortcut_queue = "Alt+Q";
  Six texts = kGlobalDefaults;
  texts[4] = "alt + q";
  h.w().shown[Setting::global_shortcuts_enabled] = false;  // the switch as the user left it
  save_global_shortcuts(h.ctx, texts, true);
  EXPECT_EQ(h.w().notice(), "Un atajo global coincide con uno local");
  EXPECT_EQ(h.w().text(Setting::global_mini_player), "Control+Alt+M");
  EXPECT_TRUE(h.w().flag(Setting::global_shortcuts_enabled));
  EXPECT_TRUE(h.hotkeys->sent.empty());
}

TEST(GlobalShortcuts, WithoutTheServiceOnlySwitchingOffIsSaved) {
  Harness h;
  h.ctx.hotkeys = nullptr;
  save_global_shortcuts(h.ctx, kGlobalDefaults, true);
  EXPECT_EQ(h.w().notice(), "Los atajos globales no están disponibles en este escritorio");
  EXPECT_FALSE(std::filesystem::exists(prefs_path()));

  save_global_shortcuts(h.ctx, kGlobalDefaults, false);
  EXPECT_EQ(h.w().notice(), "Atajos globales desactivados");
  EXPECT_FALSE(h.w().notice_confirmed());
  EXPECT_FALSE(h.prefs().global_shortcuts_enabled);
  EXPECT_FALSE(h.w().flag(Setting::global_shortcuts_enabled));
  EXPECT_FALSE(parse_preferences(test::read_file(prefs_path())).global_shortcuts_enabled);
}

TEST(GlobalShortcuts, AcceptedRequestMergesIntoTheCurrentRecord) {
  Harness h;
  Six texts = kGlobalDefaults;
  texts[3] = " Super+S ";
  save_global_shortcuts(h.ctx, texts, true);
  EXPECT_EQ(h.w().notice(), "Esperando confirmación del escritorio para los atajos…");
  ASSERT_EQ(h.hotkeys->sent.size(), 1u);
  EXPECT_EQ(h.hotkeys->sent[0].triggers[3], "Super+S");
  EXPECT_EQ(h.prefs().global_search, "Control+Alt+K");

  h.w().shown[Setting::global_search] = std::string("typed");
  save_global_shortcuts(h.ctx, kGlobalDefaults, true);
  EXPECT_EQ(h.w().notice(), "Hay una solicitud de atajos pendiente; responde al diálogo del escritorio");
  EXPECT_EQ(h.w().text(Setting::global_search), "Control+Alt+K");
  EXPECT_EQ(h.hotkeys->sent.size(), 1u);

  h.prefs().volume = 0.3f;  // changed by another handler meanwhile
  apply_global_shortcut_result(h.ctx, true);
  EXPECT_EQ(h.w().notice(), "Atajos globales confirmados por el escritorio y guardados");
  EXPECT_TRUE(h.w().notice_confirmed());
  EXPECT_EQ(h.prefs().global_search, "Super+S");
  EXPECT_FLOAT_EQ(h.prefs().volume, 0.3f);
  EXPECT_EQ(parse_preferences(test::read_file(prefs_path())), h.prefs());

  apply_global_shortcut_result(h.ctx, true);  // nothing pending: nothing shown
  EXPECT_EQ(h.w().notice(), "Atajos globales confirmados por el escritorio y guardados");
  apply_global_shortcut_result(h.ctx, false);
  EXPECT_EQ(h.w().notice(), "No se pudieron restaurar los atajos anteriores");
}

TEST(GlobalShortcuts, RejectedRequestPutsThePageBack) {
  Harness h;
  Six texts = kGlobalDefaults;
  texts[0] = "Super+B";
  save_global_shortcuts(h.ctx, texts, true);
  h.w().shown[Setting::global_previous] = std::string("Super+B");
  apply_global_shortcut_result(h.ctx, false);
  EXPECT_EQ(h.w().notice(), "No se guardaron los atajos: el escritorio rechazó o canceló el registro");
  EXPECT_EQ(h.w().text(Setting::global_previous), "Control+Alt+,");
  EXPECT_FALSE(std::filesystem::exists(prefs_path()));
  save_global_shortcuts(h.ctx, texts, true);  // no longer pending
  EXPECT_EQ(h.hotkeys->sent.size(), 2u);
}

TEST(GlobalShortcuts, AFailedSaveAfterAcceptanceAsksToRestore) {
  Harness h;
  save_global_shortcuts(h.ctx, kGlobalDefaults, false);
  {
    WritesFail guard;
    apply_global_shortcut_result(h.ctx, true);
  }
  EXPECT_EQ(h.w().notice(), "No se pudieron guardar los atajos; se solicitó restaurar los anteriores");
  ASSERT_EQ(h.hotkeys->sent.size(), 2u);
  EXPECT_TRUE(h.hotkeys->sent[1].enabled);
  EXPECT_TRUE(h.prefs().global_shortcuts_enabled);
}

TEST(GlobalShortcuts, AClosedOrSilentServiceDoesNotBlockForever) {
  Harness h;
  h.hotkeys->accepts = false;
  Six texts = kGlobalDefaults;
  texts[1] = "Super+P";
  save_global_shortcuts(h.ctx, texts, true);
  EXPECT_EQ(h.w().notice(), "No se pudo contactar al adaptador de atajos");
  EXPECT_EQ(h.w().text(Setting::global_play_pause), "Control+Alt+-");
  EXPECT_FALSE(h.ctx.pending->record);

  h.hotkeys->accepts = true;
  h.ctx.pending->timeout_ms = 30;
  save_global_shortcuts(h.ctx, kGlobalDefaults, true);
  ASSERT_TRUE(h.ctx.pending->record);
  EXPECT_TRUE(pump_until([&] { return !h.ctx.pending->record.has_value(); }));
  EXPECT_EQ(h.w().notice(), "No se guardaron los atajos: el escritorio rechazó o canceló el registro");

  apply_global_shortcut_result(h.ctx, false);  // the desktop's late answer
  save_global_shortcuts(h.ctx, kGlobalDefaults, true);
  global_shortcut_channel_closed(h.ctx);
  EXPECT_FALSE(h.ctx.pending->record);
  // A time-out armed for an older request clears nothing newer.
  h.ctx.pending->timeout_ms = 60'000;
  save_global_shortcuts(h.ctx, kGlobalDefaults, true);
  pump_for(200);
  EXPECT_TRUE(h.ctx.pending->record);
}

// The desktop may still answer a request given up on after the time-out.
// Until it has, a new request could be mistaken for it and is refused; an
// acceptance of the abandoned shortcuts is undone, so what the desktop
// holds stays what is stored.
TEST(GlobalShortcuts, LateAnswerToAnAbandonedRequestKeepsTheStoredShortcutsInForce) {
  struct Case {
    const char* name;
    bool late_answer;
    std::optional<bool> restore_answer;  // none: no restore is asked for
    const char* notice;                  // none: the answers show nothing
  };
  const Case cases[] = {
      {"late refusal", false, std::nullopt, nullptr},
      {"late acceptance, restored", true, true, nullptr},
      {"late acceptance, restore refused", true, false, "No se pudieron restaurar los atajos anteriores"},
  };
  for (const Case& c : cases) {
    Harness h;
    h.ctx.pending->timeout_ms = 30;
    Six texts = kGlobalDefaults;
    texts[2] = "Super+N";
    save_global_shortcuts(h.ctx, texts, true);
    ASSERT_TRUE(pump_until([&] { return !h.ctx.pending->record.has_value(); })) << c.name;

    save_global_shortcuts(h.ctx, texts, true);
    EXPECT_EQ(h.w().notice(), "Hay una solicitud de atajos pendiente; responde al diálogo del escritorio") << c.name;
    EXPECT_EQ(h.w().text(Setting::global_next), "Control+Alt+.") << c.name;
    ASSERT_EQ(h.hotkeys->sent.size(), 1u) << c.name;

    const std::string before = h.w().notice();
    apply_global_shortcut_result(h.ctx, c.late_answer);
    if (c.restore_answer) {
      ASSERT_EQ(h.hotkeys->sent.size(), 2u) << c.name;
      EXPECT_EQ(h.hotkeys->sent[1], global_shortcut_settings(h.prefs())) << c.name;
      save_global_shortcuts(h.ctx, texts, true);  // still waiting for the restore
      EXPECT_EQ(h.hotkeys->sent.size(), 2u) << c.name;
      apply_global_shortcut_result(h.ctx, *c.restore_answer);
    } else {
      EXPECT_EQ(h.hotkeys->sent.size(), 1u) << c.name;
    }
    EXPECT_EQ(h.w().notice(), c.notice ? std::string(c.notice) : before) << c.name;
    EXPECT_EQ(h.prefs().global_next, "Control+Alt+.") << c.name;

    // Every answer is in: a new request goes out and is its own.
    const std::size_t sent = h.hotkeys->sent.size();
    save_global_shortcuts(h.ctx, texts, true);
    ASSERT_EQ(h.hotkeys->sent.size(), sent + 1) << c.name;
    apply_global_shortcut_result(h.ctx, true);
    EXPECT_EQ(h.prefs().global_next, "Super+N") << c.name;
  }
}

// The time-out runs only while a request waits for the desktop, whichever
// way the wait ends.
TEST(GlobalShortcuts, TheTimeOutRunsOnlyWhileARequestWaits) {
  const std::vector<std::pair<const char*, std::function<void(Harness&)>>> endings = {
      {"accepted", [](Harness& h) { apply_global_shortcut_result(h.ctx, true); }},
      {"rejected", [](Harness& h) { apply_global_shortcut_result(h.ctx, false); }},
      {"channel closed", [](Harness& h) { global_shortcut_channel_closed(h.ctx); }},
      {"timed out",
       [](Harness& h) {
         h.ctx.pending->timeout->start(1);
         EXPECT_TRUE(pump_until([&] { return !h.ctx.pending->record.has_value(); }));
       }},
  };
  for (const auto& [name, end] : endings) {
    Harness h;
    EXPECT_FALSE(h.ctx.pending->timeout) << name;
    save_global_shortcuts(h.ctx, kGlobalDefaults, true);
    ASSERT_TRUE(h.ctx.pending->timeout) << name;
    EXPECT_TRUE(h.ctx.pending->timeout->isActive()) << name;
    QPointer<QTimer> armed = h.ctx.pending->timeout;
    end(h);
    EXPECT_FALSE(h.ctx.pending->record) << name;
    EXPECT_FALSE(h.ctx.pending->timeout) << name;
    EXPECT_TRUE(!armed || !armed->isActive()) << name;
    // Nor does it linger as an idle object.
    EXPECT_TRUE(pump_until([&] { return armed.isNull(); })) << name;
  }
}

}  // namespace
}  // namespace melvo::settings
