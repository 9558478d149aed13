import QtQuick
import Melvo

// The main window's keyboard: its shortcuts and the list keys, tried in
// that order on every key that reaches the window's focus scope unused.
// The rules that enable them read the window's state; the actions are the
// window's callbacks and operations.
Item {
    id: map

    required property MainWindow main_window
    // The item whose unused keys are handled here.
    required property Item key_scope

    Connections {
        target: map.key_scope.Keys
        function onPressed(event: KeyEvent) {
            event.accepted = map.handle_key(event)
        }
    }

    readonly property bool keys_free: !main_window.search_field_focused && !main_window.content_captures_keyboard
    // The player's keys work with the queue view open as its buttons do:
    // the view keeps only the keys it handles itself.
    readonly property bool playback_keys_enabled: keys_free && main_window.current_view !== ViewKey.Settings
    readonly property bool row_keys_enabled: !main_window.queue_view_open && main_window.content_visible && keys_free && main_window.current_row >= 0
    readonly property bool group_keys_enabled: !main_window.queue_view_open && main_window.current_view === ViewKey.Songs
        && main_window.list_keyboard_active && keys_free
    readonly property bool escape_enabled: main_window.queue_view_open
        || (main_window.content_visible && main_window.library_search_text !== "" && keys_free)

    readonly property list<KeyBinding> key_bindings: [
        KeyBinding {
            chord: ({ key: KeyCodes.Q, control: true })
            enabled: map.main_window.outside_settings
            onActivated: map.main_window.toggle_queue_view()
        },
        KeyBinding {
            chord: ({ key: KeyCodes.Escape })
            enabled: map.escape_enabled
            onActivated: {
                if (map.main_window.queue_view_open)
                    QueueState.view_open = false
                else
                    map.main_window.clear_search()
            }
        },
        KeyBinding {
            chord: map.main_window.play_pause_keys
            enabled: map.playback_keys_enabled
            onActivated: map.main_window.play_pause_plain()
        },
        KeyBinding {
            chord: map.main_window.previous_keys
            enabled: map.playback_keys_enabled
            onActivated: map.main_window.start_stored_track()
        },
        KeyBinding {
            chord: map.main_window.next_keys
            enabled: map.playback_keys_enabled
            onActivated: map.main_window.play_random()
        },
        KeyBinding {
            chord: map.main_window.search_keys
            enabled: !map.main_window.queue_view_open
            onActivated: map.main_window.focus_search()
        },
        KeyBinding {
            chord: map.main_window.queue_keys
            enabled: map.row_keys_enabled
            onActivated: map.main_window.enqueue_current_row()
        },
        KeyBinding {
            chord: ({ key: KeyCodes.Delete })
            enabled: map.row_keys_enabled
            onActivated: map.main_window.remove_current_row()
        },
        KeyBinding {
            chord: map.main_window.collapse_group_keys
            enabled: map.group_keys_enabled
            onActivated: map.main_window.toggle_current_group(false)
        },
        KeyBinding {
            chord: map.main_window.expand_group_keys
            enabled: map.group_keys_enabled
            onActivated: map.main_window.toggle_current_group(true)
        },
        // Both steps start from the size in effect and land on the 5 %
        // ladder, so a size the screen capped (146 %) steps down to 145 %
        // at once. Where the screen already holds less than the chosen size
        // a step up changes nothing: the chosen size stays, and no hidden
        // steps pile up above what is shown.
        KeyBinding {
            chord: ({ key: KeyCodes.Plus, control: true, ignore_shift: true })
            onActivated: {
                const size = map.main_window.interface_size_in_effect
                if (size < 150 && map.main_window.interface_size <= size)
                    map.main_window.set_interface_size(Math.min(150, (Math.floor(size / 5) + 1) * 5))
            }
        },
        KeyBinding {
            chord: ({ key: KeyCodes.Minus, control: true })
            onActivated: {
                const size = map.main_window.interface_size_in_effect
                if (size > 80)
                    map.main_window.set_interface_size(Math.max(80, (Math.ceil(size / 5) - 1) * 5))
            }
        },
        KeyBinding {
            chord: ({ key: KeyCodes.Digit0, control: true })
            onActivated: {
                if (map.main_window.interface_size !== 100)
                    map.main_window.set_interface_size(100)
            }
        },
        KeyBinding {
            chord: ({ key: KeyCodes.Digit1, control: true })
            enabled: map.keys_free
            onActivated: map.main_window.open_view(ViewKey.Home)
        },
        KeyBinding {
            chord: ({ key: KeyCodes.Digit2, control: true })
            enabled: map.keys_free
            onActivated: map.main_window.open_view(ViewKey.Songs)
        },
        KeyBinding {
            chord: ({ key: KeyCodes.Digit3, control: true })
            enabled: map.keys_free
            onActivated: map.main_window.open_view(ViewKey.Albums)
        },
        KeyBinding {
            chord: ({ key: KeyCodes.Digit4, control: true })
            enabled: map.keys_free
            onActivated: map.main_window.open_view(ViewKey.Artists)
        },
        KeyBinding {
            chord: ({ key: KeyCodes.Digit5, control: true })
            enabled: map.keys_free
            onActivated: map.main_window.open_view(ViewKey.Genres)
        },
        KeyBinding {
            chord: ({ key: KeyCodes.Digit6, control: true })
            enabled: map.keys_free
            onActivated: map.main_window.open_view(ViewKey.Folders)
        },
        KeyBinding {
            chord: ({ key: KeyCodes.Digit7, control: true })
            enabled: map.keys_free
            onActivated: map.main_window.open_view(ViewKey.Playlists)
        }
    ]

    // The window's key handling: the shortcuts in order, then the list keys.
    function handle_key(event: KeyEvent): bool {
        for (let i = 0; i < key_bindings.length; ++i) {
            const binding = key_bindings[i]
            if (binding.enabled && binding.matches(event)) {
                binding.activated()
                return true
            }
        }
        return handle_list_key(event)
    }

    // Moves the library list's selection with the arrow, paging and Return
    // keys. Modifiers are not looked at: Control+Home acts as Home.
    function handle_list_key(event: KeyEvent): bool {
        if (main_window.queue_view_open)
            return false
        const list_keys = keys_free && main_window.content_visible && main_window.current_view !== ViewKey.Home && main_window.list_row_count > 0
        if (list_keys && !(main_window.current_view === ViewKey.Folders && main_window.catalog_filter_kind === FilterKind.Unfiltered)) {
            const codes = {}
            codes[KeyCodes.Home] = -2
            codes[KeyCodes.End] = 2
            codes[KeyCodes.PageUp] = -3
            codes[KeyCodes.PageDown] = 3
            if (codes[event.key] !== undefined) {
                main_window.list_keyboard_active = true
                main_window.jump_current_row(codes[event.key])
                return true
            }
        }
        if (list_keys && (event.key === KeyCodes.Down || event.key === KeyCodes.Up)) {
            main_window.list_keyboard_active = true
            main_window.move_current_row(event.key === KeyCodes.Down ? 1 : -1)
            return true
        }
        if ((event.key === KeyCodes.Return || event.key === KeyCodes.Enter) && main_window.content_visible
                && main_window.list_keyboard_active && keys_free) {
            main_window.play_current_row()
            return true
        }
        return false
    }
}
