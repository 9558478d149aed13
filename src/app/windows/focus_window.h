#pragma once

#include <functional>
#include <memory>

#include <QQuickWindow>

#include "app/main_window/now_playing.h"
#include "app/windows/own_engine_window.h"
#include "app/windows/secondary_window_names.h"
#include "util/status.h"

namespace melvo::app {

class MainWindow;

// The focus-mode window: a frameless, resizable window with the current
// track large. Made hidden, once, with its own engine; it lives until
// shutdown, and closing it only hides it. UI thread only.
class FocusWindow : public OwnEngineWindow {
 public:
  // Made now.
  static Result<std::unique_ptr<FocusWindow>> create();
  // Made when it is first shown.
  static std::unique_ptr<FocusWindow> deferred();

  bool shown() const;

  // Copies the player's state and the look in force; the position only
  // while no seek drag is under way.
  void sync_from(const MainWindow& main, const ShownPlayer& player, const ActiveSettings& settings,
                 const Appearance& appearance);
  bool seeking() const;

  // Shows it with fresh state and keeps it off the taskbar.
  void show(const MainWindow& main, const ShownPlayer& player, const ActiveSettings& settings,
            const Appearance& appearance);
  // Hides it and lets go of its two pictures.
  void hide();

 private:
  FocusWindow();
  static Result<WindowInstance> make_instance();
};

// Ties the focus-mode window to the main window: its transport and seek go
// to the main window's player callbacks, and its exit button and the
// window system's close request leave focus mode through the main
// window's toggle (only while `settings` has focus mode on; the close
// request hides the window in any case).
void wire_focus_window(FocusWindow& focus, MainWindow& main, std::function<ActiveSettings()> settings);

}  // namespace melvo::app
