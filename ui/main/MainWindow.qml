import QtQuick
import QtQuick.Window
import Melvo

// The main window. Its properties and callbacks are the whole interface
// between the shell and the window: the shell writes state into the
// properties, connects the signals and installs the handlers of the
// callbacks that answer with a value (`handlers`).
Window {
    id: root

    // ---- Navigation and window state ----
    property int current_view: ViewKey.Home
    property string library_search_text: ""
    property string settings_search_text: ""
    property string settings_section: "General"
    property bool focus_mode_active: false
    property bool window_active: true
    property real clock_seconds: 0
    readonly property bool title_scrolling: player_bar.title_scrolling
    property bool dark: false
    property bool classic_theme: false
    property string theme_mode: "light"
    property string font_family_label: ""
    readonly property bool system_prefers_dark: StylePalette.dark_scheme
    property var palette_choices: []
    readonly property bool support_view_active: current_view === ViewKey.Support
    property bool support_available: false
    property var music_folders: []

    // ---- Now playing and transport ----
    property string now_playing_title: ""
    property string now_playing_artist: ""
    property var cover_image
    property bool has_cover: false
    property color cover_accent: "#4A91F5"
    property color cover_accent_soft: "#994A91F5"
    property color cover_accent_3: "#FFFFFF"
    property var cover_backdrop
    property var cover_backdrop_2
    property bool cover_square_wanted: focus_mode_active
    property bool playing: false
    property bool track_loaded: false
    property bool awaiting_engine: false
    // A PlaybackStatus; a failure's Spanish message beside it.
    property int playback_status: PlaybackStatus.Idle
    property string playback_failure: ""
    property string playback_source: ""
    property int playing_playlist_id: -1
    property string playing_playlist_name: ""
    property real position_seconds: 0
    property real seek_value: 0
    property string position_text: "00:00"
    property real duration_seconds: 0
    property string duration_text: "--:--"
    property bool seekable: false
    property bool seek_dragging: false
    property bool can_go_next: false
    property bool can_go_previous: false
    property bool shuffle: false
    property string repeat_status: "Repetir: no"
    property real volume: 0.8
    property real volume_percent: 80
    property bool volume_zero: false
    property bool advance_after_track: true
    property bool initial_repeat: false
    property bool mix_tracks: false
    property int mix_seconds: 5
    property bool normalize_volume: false
    property bool skip_silence: false
    property bool remember_track: true
    property bool remember_volume: false
    property bool remember_shuffle: false
    property bool startup_sound: false
    property bool sidebar_player: false
    property var audio_output_choices: []
    property var audio_output_choices_2: []
    property int audio_output_index: 0

    // ---- In-app notice ----
    property string notice_text: ""
    property bool notice_transient: false
    property bool notice_timer_running: false
    readonly property int notice_interval: 4000

    // ---- Queue side panel ----
    property int queue_length: 0
    property int queue_window_start: 0
    property string queue_selected_path: ""
    property int queue_anchor_row: 0
    property real queue_scroll: 0
    property var queue_panel_titles: []
    property var queue_panel_subtitles: []
    property var queue_panel_durations: []
    property var queue_panel_paths: []
    property var queue_panel_covers: []
    property var queue_panel_flags: []

    // ---- Library and catalog ----
    property string catalog_display: "title-artist"
    property string catalog_sort: "title-asc"
    property bool catalog_folder_tree: true
    property int catalog_filter_kind: FilterKind.Unfiltered
    property string catalog_filter_value: ""
    property string catalog_filter_label: ""
    // The open album's or artist's cover, while it has one.
    property var collection_covers: []
    property int open_playlist_id: -1
    property string open_playlist_name: ""
    property int current_row: -1
    property real list_scroll: 0
    property real list_viewport_height: 0
    property bool catalog_busy: false
    property int catalog_page_start: 0
    property string expanded_group_key: ""
    property real library_scroll_y: 0
    property int library_top_row: 0
    property int library_anchor_row: 0
    property bool song_list_active: false
    // The library list's rows: a list model whose rows carry the page
    // columns of the slot they show (a role per column).
    property RowModel song_rows: null
    // The loaded page as one row model: a row per page slot, a role per
    // column, with the row's cover and folding.
    property RowModel page_rows: null
    property int list_row_count: 0
    property int page_row_count: 0
    property int shown_row_count: 0
    property var folded_groups: []
    property int home_album_count: 0
    property int home_artist_count: 0
    property int home_recent_count: 0
    property int home_track_count: 0
    property var home_suggestion_kinds: []
    property int grid_first_item: 0
    property int grid_visible_items: 0
    property real grid_tile_size: 0
    property var folder_tree_rows: []
    readonly property real interface_scale: ui_scale

    // ---- Playlists ----
    property var playlist_editor_cover
    property string playlist_editor_description: ""
    property var playlist_cover_pending
    property bool playlist_cover_loading: false
    property int playlist_cover_request: 0
    property int folder_count_token: 0
    property int folder_song_count: 0
    property int folder_count_generation: 0
    property int selected_folder_count: 0

    // ---- Settings mirrors and settings pages ----
    property bool watch_library: false
    property bool scan_at_start: false
    property bool scan_subfolders: false
    property int scan_minimum_mb: 0
    property bool remember_window: false
    property bool prefer_primary_monitor: true
    property bool start_with_system: false
    property bool autostart_busy: false
    property var language_choices: []
    property int language_index: 0
    property var font_choices: [qsTr("Fuente del sistema")]
    property int font_index: 0
    property var settings_search_results: []
    property real settings_search_scroll: 0
    property string app_version: ""
    // Written by the About page and the credits dialog.
    property bool about_visualizer_shown: false
    property bool echo_requested: false
    property bool credits_open: false
    property bool credits_licences_shown: false

    // ---- Notifications ----
    property bool notify_track_changes: false
    property string notify_controls: "hover"
    property int notify_duration: 4
    property real notify_opacity: 0.8
    property string notify_position: "bottom-right"
    property bool notify_show_cover: true
    property string notify_origin: "both"
    property bool notice_backend_native: false

    // ---- Shortcuts ----
    property string shortcut_play_pause: "Space"
    property string shortcut_previous: "Alt+J"
    property string shortcut_next: "Alt+K"
    property string shortcut_search: "Control+F"
    property string shortcut_queue: "Q"
    property string shortcut_collapse_group: "LeftArrow"
    property string shortcut_expand_group: "RightArrow"
    property var play_pause_keys: ({ key: KeyCodes.Space })
    property var previous_keys: ({ key: KeyCodes.J, alt: true })
    property var next_keys: ({ key: KeyCodes.K, alt: true })
    property var search_keys: ({ key: KeyCodes.F, control: true })
    property var queue_keys: ({ key: KeyCodes.Q })
    property var collapse_group_keys: ({ key: KeyCodes.Left })
    property var expand_group_keys: ({ key: KeyCodes.Right })
    property bool global_shortcuts_enabled: true
    property string global_previous: "Control+Alt+,"
    property string global_play_pause: "Control+Alt+-"
    property string global_next: "Control+Alt+."
    property string global_search: "Control+Alt+K"
    property string global_mini_player: "Control+Alt+M"
    property string global_track_notice: "Control+Alt+I"
    property bool global_shortcuts_available: false
    property string global_shortcuts_portal_text: ""

    // ---- Window, platform and layout ----
    property string window_title: ""
    property bool transparent_window: true
    property bool drop_hint_visible: false
    property bool window_maximized: false
    readonly property real drop_area_width: Math.max(0, width - 212 * ui_scale)
    readonly property real drop_area_height: Math.max(0, height - 50 * ui_scale)
    readonly property bool about_levels_active: current_view === ViewKey.Settings
        && settings_section === "Acerca de" && settings_search_text === ""
        && window_active && playing && about_visualizer_shown && !echo_requested
        && !credits_open

    // State the content area keeps here so that it outlives the area.
    property int content_state_number: 0
    property bool content_state_flag: false
    property string content_state_text: ""

    // ---- Derived state of the window ----
    readonly property bool content_visible: current_view !== ViewKey.Settings && !support_view_active
    readonly property bool outside_settings: current_view !== ViewKey.Settings
    property bool search_field_focused: false
    property bool content_captures_keyboard: false
    property bool list_keyboard_active: false
    readonly property real right_panel_width: outside_settings ? 348 * ui_scale : 0
    readonly property real corner_radius: transparent_window && !window_maximized ? 12 * ui_scale : 0
    readonly property real body_height: height - 76 * ui_scale
    readonly property real content_width: width - 212 * ui_scale - right_panel_width

    // The window's view of its per-window globals: the interface size in
    // per cent, the scale every base length is multiplied by, the theme
    // flags the root derives and the queue view's open state.
    readonly property int interface_size: Theme.interface_scale_percent
    readonly property int interface_size_in_effect: Theme.effective_scale_percent
    readonly property real ui_scale: Theme.scale
    readonly property bool theme_transparent: Theme.transparent_mode
    readonly property bool queue_view_open: QueueState.view_open

    // The callbacks that answer with a value.
    readonly property MainWindowHandlers handlers: MainWindowHandlers {}

    // ---- Callbacks: navigation, window and theme ----
    signal open_view(int view)
    signal toggle_theme()
    signal minimize_window()
    signal save_window_state()
    signal persist_state()
    signal quit()
    signal quit_application()
    signal toggle_focus_mode()
    signal show_compact_player()
    signal sync_compact_volume(real volume)
    signal activate_with_token(string token, bool compact)

    // ---- Callbacks: playback ----
    signal play_pause_plain()
    signal play_pause_from_shortcut()
    signal stop()
    signal play_song(double song_key)
    signal play_random()
    signal start_stored_track()
    signal seek(real seconds)
    signal set_volume(real volume)
    signal save_volume()
    signal toggle_mute()
    signal toggle_repeat()
    signal toggle_shuffle()
    signal play_echo()
    signal set_startup_sound()

    // ---- Callbacks: queue ----
    signal enqueue_song(double song_key)
    signal remove_from_queue(int position)
    signal queue_row_activated(int position)
    signal move_queue_item(int direction, bool move)
    signal queue_move_requested(string song_key, string neighbour_key, bool moving_down)
    signal scroll_queue(int direction)

    // ---- Callbacks: library, catalog and sources ----
    signal open_collection(int kind, string label, string value)
    signal close_collection()
    signal move_current_row(int step)
    signal jump_current_row(int code)
    signal load_catalog_page(int direction)
    signal reset_list(string text)
    signal play_current_row()
    signal enqueue_current_row()
    signal remove_current_row()
    signal toggle_current_group(bool expand)
    signal set_group_expanded(string key, int row)
    signal catalog_page_ready()
    signal request_visible_rows()
    signal clear_history()
    signal toggle_favorite(double song_key)
    signal reveal_song(double song_key)
    signal remove_from_library(double song_key)
    signal restore_excluded_tracks()
    signal add_music_folders()
    signal add_music_files()
    signal files_dropped(var paths)
    signal remove_music_folder(int index)
    signal remove_individual_file(double song_key)
    signal remove_all_individual_files()
    signal load_folder_tree()
    signal load_folder_children(string source, string folder, bool load_more)
    signal set_catalog_folder_tree(bool enabled)
    signal set_catalog_options(string display, string sort)

    // ---- Callbacks: playlists ----
    signal add_track_to_playlist(double song_key)
    signal enqueue_collection()
    signal pick_cover_image(int token)
    signal delete_playlist()
    signal export_m3u()
    signal import_m3u()
    signal open_playlist()
    signal play_collection()
    signal play_selected_folders()
    signal load_playlist_editor()
    signal remove_track_from_playlist(double song_key)
    signal move_playlist_track(double song_key, double target_key, bool place_after)
    signal reset_cover_editor(bool show_stored)
    signal clear_pending_cover()
    signal count_folder_selection(string source, string folder)

    // ---- Callbacks: settings ----
    signal settings_action(int action)
    signal search_settings(string text)
    signal select_language(int index)
    signal select_font_family(string family)
    signal select_audio_output(int index)
    signal set_interface_size(int percent)
    signal set_mix(bool enabled, int seconds)
    signal save_palette(string colour_1, string colour_2, string colour_3, string colour_4, string colour_5)
    signal save_shortcuts(string play_pause, string previous, string next, string search, string queue,
                          string collapse_group, string expand_group)
    signal reset_shortcuts()
    signal save_global_shortcuts(string previous, string play_pause, string next, string search,
                                 string mini_player, string track_notice, bool enabled)
    signal global_shortcuts_answer(bool accepted)
    // The shell has put the stored shortcuts (those in force) back into the
    // texts above: the chords a page holds unsaved for them are dropped.
    signal local_shortcuts_shown()
    signal global_shortcuts_shown()
    // A shortcut field waits for a chord (true) or no longer does: while one
    // waits, the global shortcuts are let go, so a chord they hold reaches it.
    signal hold_global_shortcuts(bool held)
    signal save_notification_settings(string controls, int duration, real opacity, string position,
                                      bool show_cover, string mode)
    signal toggle_track_notices()

    // ---- Callbacks: notices ----
    signal notify_track(bool automatic)
    signal notify_pause_state()
    signal preview_notice()
    signal refresh_notice_title()
    signal close_notice()

    // ---- Callbacks that answer with a value (through `handlers`) ----
    function drop_ready(paths: var): bool { return handlers.drop_ready(paths) }
    function open_support_page(): bool { return handlers.open_support_page() }
    function folder_selection_state(source: string, folder: string, hint: int): int {
        return handlers.revision >= 0 ? handlers.folder_selection_state(source, folder, hint) : 0
    }
    function save_collection_as_playlist(name: string): bool { return handlers.save_collection_as_playlist(name) }
    function save_playlist_details(name: string, playlist_id: int, description: string): bool {
        return handlers.save_playlist_details(name, playlist_id, description)
    }

    // ---- Operations the shell calls ----

    // Shows a notice line. A transient one disappears 4 s after the last
    // transient call; a persistent one stays until it is replaced.
    function show_notice(text: string, auto_hide: bool) {
        notice_text = text
        notice_transient = auto_hide
        if (auto_hide) {
            if (notice_timer_running)
                notice_timer.restart()
            else
                notice_timer_running = true
        } else {
            notice_timer_running = false
        }
    }

    function notice_timeout() {
        notice_timer_running = false
        if (notice_transient)
            notice_text = ""
    }

    function update_timers() {
        if (!notice_timer_running)
            notice_timer.stop()
        else if (!(notice_timer.running && notice_timer.interval === notice_interval)) {
            notice_timer.interval = notice_interval
            notice_timer.start()
        }
    }

    // Keeps row `row` of the queue side panel in view; rows are 50 px high.
    function scroll_queue_to_row(row: int) {
        const row_height = 50 * ui_scale
        const top = row_height * row
        if (-queue_scroll > top) {
            queue_scroll = -top
            return
        }
        const visible_height = player_bar.queue_visible_height
        if (top + row_height > visible_height - queue_scroll)
            queue_scroll = Math.min(visible_height - row_height - top, 0)
    }

    // Moves the keyboard focus into the search field of the current screen
    // with its text selected; on the home view the song list opens first.
    function focus_search() {
        if (current_view === ViewKey.Home)
            open_view(ViewKey.Songs)
        list_keyboard_active = false
        if (support_view_active)
            return
        title_bar.focus_search_field()
    }

    function open_url(address: string): bool { return handlers.open_url(address) }

    function accept_settings_search() {
        const results = settings_search_results
        if (!results || !(results.length > 0))
            return
        const first = results[0]
        settings_section = typeof first === "string" ? first : (first && first.section !== undefined ? String(first.section) : "")
        settings_search_text = ""
        search_settings("")
        key_sink.forceActiveFocus()
    }

    // Empties the library search, as the title bar's clear action does.
    function clear_search() {
        if (library_search_text === "")
            return
        library_search_text = ""
        reset_list("")
    }

    function toggle_queue_view() {
        QueueState.view_open = !QueueState.view_open
        if (QueueState.view_open)
            QueueState.reload_page()
    }

    function open_queue_view() {
        QueueState.view_open = true
        QueueState.reload_page()
    }

    // ---- Change handlers ----
    onNotice_timer_runningChanged: update_timers()
    onOpen_playlist_idChanged: load_playlist_editor()
    onSettings_sectionChanged: settings_search_scroll = 0
    onMusic_foldersChanged: load_folder_tree()
    onSystem_prefers_darkChanged: {
        if (theme_mode === "system")
            dark = system_prefers_dark
    }
    onTheme_modeChanged: {
        Theme.transparent_mode = theme_mode === "transparent"
        Theme.deep_dark = theme_mode === "midnight" || Theme.transparent_mode
    }
    onClassic_themeChanged: Theme.classic_look = classic_theme
    onDarkChanged: Theme.dark_mode = dark
    onLibrary_search_textChanged: list_scroll = 0
    onCurrent_viewChanged: {
        list_scroll = 0
        if (current_view === ViewKey.Settings)
            settings_search_scroll = 0
        content_captures_keyboard = false
    }
    onVolumeChanged: sync_compact_volume(volume)

    // The window draws its own frame, and the close request of the window
    // system takes the same path as the close button.
    width: RowData.default_window_width * ui_scale
    height: 720 * ui_scale
    // The least width is where the content still lies whole: the title
    // bar's cells, and beside the sidebar and the player column a song
    // table at its least width within the pages' side margins and its
    // scroll bar, with the add-songs picker's pick toggles before it.
    readonly property real content_minimum_width: (RowData.beside_rows + 34) * ui_scale
        + RowData.least_row_width(ui_scale)
    readonly property real content_least_width: Math.ceil(Math.max(820, 820 * ui_scale, title_bar.minimum_width,
                                                                   content_minimum_width))
    // The least height keeps the player column's queue header and a row
    // of the queue inside the window.
    readonly property real content_least_height: Math.ceil(Math.max(480, 480 * ui_scale,
                                                                    (76 - 22) * ui_scale + player_bar.least_height))
    // The room the screen's work area gives the window (0 while unknown):
    // the window never asks for more, even where its content would need it
    // at the smallest interface size.
    property int work_area_width: 0
    property int work_area_height: 0
    // While the wiring tries interface sizes to find the largest the screen
    // holds, the least size stays as it was, so neither the window nor the
    // window manager's limits follow the trials (empty: not held).
    property size held_least_size: Qt.size(0, 0)
    minimumWidth: held_least_size.width > 0 ? held_least_size.width
        : work_area_width > 0 ? Math.min(content_least_width, work_area_width) : content_least_width
    minimumHeight: held_least_size.height > 0 ? held_least_size.height
        : work_area_height > 0 ? Math.min(content_least_height, work_area_height) : content_least_height
    // A larger interface size raises the least size; a window left smaller
    // than that would cut its content, so it grows to it.
    onMinimumWidthChanged: {
        if (width < minimumWidth)
            width = minimumWidth
    }
    onMinimumHeightChanged: {
        if (height < minimumHeight)
            height = minimumHeight
    }
    // A larger interface size asked for while the window is open grows the
    // window within the screen's work area (the window-state wiring).
    visible: false
    title: window_title
    color: transparent_window ? "transparent" : Theme.surface_13
    onClosing: (close) => {
        close.accepted = false
        root.quit()
    }

    // The maximised state of the window and `window_maximized` are one value.
    onVisibilityChanged: {
        if (visibility !== Window.Hidden && visibility !== Window.Minimized)
            window_maximized = visibility === Window.Maximized
    }
    onWindow_maximizedChanged: {
        if (!visible)
            return
        if (window_maximized && visibility !== Window.Maximized)
            showMaximized()
        else if (!window_maximized && visibility === Window.Maximized)
            showNormal()
    }

    // The software renderer paints a plain opaque rectangle that is dirty
    // on its own without repainting what lies under it, yet the edge row or
    // column of its bounds that it leaves unpainted at a fractional place is
    // first cleared in a window with an alpha channel: 1 px holes under
    // hairlines, rows and cards at 110 %. Slightly under full opacity, every
    // shape counts as blended, and what lies under a change is drawn again.
    Binding {
        target: root.contentItem
        property: "opacity"
        value: root.transparent_window ? 0.999 : 1
    }

    IntervalTimer {
        id: notice_timer
        interval: root.notice_interval
        repeat: true
        onTriggered: root.notice_timeout()
    }

    FocusScope {
        id: focus_scope
        objectName: "focus_scope"
        anchors.fill: parent
        focus: true

        // Holds the keyboard focus when no field has it; its keys reach the
        // scope and from there to the key map.
        Item {
            id: key_sink
            objectName: "key_sink"
            focus: true
        }

        Rectangle {
            id: background
            objectName: "background"
            anchors.fill: parent
            color: Theme.surface_13
            radius: root.corner_radius

            Item {
                id: window_clip
                objectName: "window_clip"
                anchors.fill: parent
                clip: true

                Loader {
                    id: backdrop_loader
                    objectName: "backdrop_loader"
                    anchors.fill: parent
                    active: root.theme_transparent
                    // Read from its file when the transparent theme is first
                    // chosen: the other themes never draw it.
                    source: "TransparentBackdrop.qml"
                    onLoaded: item.selected_background = Qt.binding(() => BackgroundState.slot)
                }

                TitleBar {
                    id: title_bar
                    objectName: "title_bar"
                    x: 0
                    y: 0
                    width: root.width
                    height: 76 * root.ui_scale
                    settings_mode: root.current_view === ViewKey.Settings
                    support_mode: root.support_view_active
                    library_search_text: root.library_search_text
                    settings_search_text: root.settings_search_text
                    shortcut_search: root.shortcut_search
                    focus_mode_active: root.focus_mode_active
                    dark: root.dark
                    window_maximized: root.window_maximized
                    onDark_toggled: (value) => { root.dark = value }
                    onMaximize_toggled: (value) => { root.window_maximized = value }
                    onSearch_focusedChanged: root.search_field_focused = search_focused
                    onLibrary_search_edited: (text) => {
                        root.library_search_text = text
                        root.reset_list(text)
                    }
                    onSettings_search_edited: (text) => {
                        root.settings_search_text = text
                        root.search_settings(text)
                    }
                    onStep_into_list: (step) => root.step_into_list(step)
                    onGo_to_list: root.go_to_list()
                    onAccept_settings_search: root.accept_settings_search()
                    onPlay_from_search: root.play_current_row()
                    onMini_player_clicked: root.show_compact_player()
                    onClose_clicked: root.quit()
                    onMinimize_clicked: root.minimize_window()
                    onFocus_mode_clicked: root.toggle_focus_mode()
                    onTheme_toggle_clicked: root.toggle_theme()
                }

                Item {
                    id: body
                    objectName: "body"
                    x: 0
                    y: 76 * root.ui_scale
                    width: root.width
                    height: root.body_height

                    MainBody {
                        id: sidebar
                        objectName: "sidebar"
                        x: 0
                        y: 0
                        width: 212 * root.ui_scale
                        height: root.body_height
                        current_view: root.current_view
                        window_maximized: root.window_maximized
                        sidebar_height: root.body_height
                        version_text: root.app_version
                        support_available: root.support_available
                        ui_scale: root.ui_scale
                        transparent_theme: root.theme_transparent
                        banner_visible: UpdateState.banner_shown
                        banner_height: UpdateState.banner_height
                        onOpen_view: (view_name) => root.open_view(view_name)
                    }

                    Rectangle {
                        id: content_rect
                        objectName: "content_rect"
                        x: 212 * root.ui_scale
                        y: 0
                        width: root.content_width
                        height: root.body_height
                        color: Theme.surface_13
                        gradient: root.theme_transparent ? content_gradient : null

                        Gradient {
                            id: content_gradient
                            GradientStop { position: 0; color: Qt.rgba(0x2B / 255, 0x36 / 255, 0x54 / 255, 0.70) }
                            GradientStop { position: 1; color: Qt.rgba(0x15 / 255, 0x1A / 255, 0x30 / 255, 0.84) }
                        }

                        // The hosts below and the queue host hold this window
                        // typed as MainWindow, so they are loaded by file name:
                        // Qt 6.4 cannot load two QML files that name each other.
                        Loader {
                            id: content_loader
                            objectName: "content_loader"
                            anchors.fill: parent
                            active: root.content_visible
                            source: "MainContentArea.qml"
                            onLoaded: item.main_window = root
                        }
                        Loader {
                            id: settings_loader
                            objectName: "settings_loader"
                            anchors.fill: parent
                            active: root.current_view === ViewKey.Settings
                            source: "MainOverlayHost.qml"
                            onLoaded: item.main_window = root
                        }
                        Loader {
                            id: support_loader
                            objectName: "support_loader"
                            anchors.fill: parent
                            active: root.support_view_active
                            source: "SupportHost.qml"
                            onLoaded: item.main_window = root
                        }
                    }

                    Item {
                        id: player_column
                        objectName: "player_column"
                        x: 212 * root.ui_scale + root.content_width
                        y: 0
                        width: root.right_panel_width
                        height: root.body_height

                        Item {
                            id: player_clip
                            width: 0
                            height: 0
                            clip: !root.outside_settings

                            PlayerBar {
                                id: player_bar
                                objectName: "player_bar"
                                x: 0
                                y: -22 * root.ui_scale
                                panel_width: root.right_panel_width
                                panel_height: root.body_height + 22 * root.ui_scale
                                now_playing_title: root.now_playing_title
                                now_playing_artist: root.now_playing_artist
                                playback_status: root.playback_status
                                playback_failure: root.playback_failure
                                playing_list_name: root.playing_playlist_id < 0 ? "" : root.playing_playlist_name
                                cover_image: root.cover_image
                                has_cover: root.has_cover
                                is_playing: root.playing
                                transport_busy: root.awaiting_engine
                                has_previous: root.can_go_previous
                                has_next: root.can_go_next
                                can_stop: root.track_loaded
                                can_seek: root.seekable
                                shuffle_on: root.shuffle
                                repeat_status: root.repeat_status
                                muted: root.volume_zero
                                volume: root.volume
                                volume_percent: root.volume_percent
                                seek_value: root.seek_value
                                position_text: root.position_text
                                duration_text: root.duration_text
                                duration_seconds: root.duration_seconds
                                previous_shortcut: root.shortcut_previous
                                play_pause_shortcut: root.shortcut_play_pause
                                next_shortcut: root.shortcut_next
                                window_visible: root.window_active
                                marquee_clock: root.clock_seconds
                                queue_length: root.queue_length
                                queue_window_start: root.queue_window_start
                                queue_anchor_row: root.queue_anchor_row
                                queue_scroll: root.queue_scroll
                                queue_selected_path: root.queue_selected_path
                                queue_keyboard_nav: root.list_keyboard_active
                                queue_panel_titles: root.queue_panel_titles
                                queue_panel_subtitles: root.queue_panel_subtitles
                                queue_panel_durations: root.queue_panel_durations
                                queue_panel_paths: root.queue_panel_paths
                                queue_panel_covers: root.queue_panel_covers
                                queue_panel_flags: root.queue_panel_flags
                                onIs_seekingChanged: root.seek_dragging = is_seeking
                                onQueue_scroll_edited: (value) => { root.queue_scroll = value }
                                onQueue_selected_path_edited: (value) => { root.queue_selected_path = value }
                                onQueue_keyboard_nav_edited: (value) => { root.list_keyboard_active = value }
                                onToggle_shuffle: root.toggle_shuffle()
                                onPrevious_track: root.start_stored_track()
                                onPlay_pause: root.play_pause_plain()
                                onStop_playback: root.stop()
                                onNext_track: root.play_random()
                                onToggle_repeat: root.toggle_repeat()
                                onToggle_mute: root.toggle_mute()
                                onSet_volume: (volume) => root.set_volume(volume)
                                onVolume_released: root.save_volume()
                                onSeek_to: (seconds) => root.seek(seconds)
                                onOpen_playing_list: root.open_playlist()
                                onOpen_queue_view: root.open_queue_view()
                                onQueue_page: (direction) => root.scroll_queue(direction)
                                onQueue_play_row: (position) => root.queue_row_activated(position)
                                onQueue_move_row: (step, move) => root.move_queue_item(step, move)
                                onQueue_remove_row: (position) => root.remove_from_queue(position)
                                onQueue_reorder: (moved_key, target_key, at_end) =>
                                    root.queue_move_requested(moved_key, target_key, at_end)
                            }
                        }
                    }
                }
            }
        }

        Loader {
            id: queue_loader
            objectName: "queue_loader"
            anchors.fill: parent
            active: root.queue_view_open
            source: "QueueHost.qml"
            onLoaded: item.main_window = root
        }

        // The drop zone and the key map hold this window typed as MainWindow,
        // so they are loaded by file name, like the hosts above.
        Loader {
            id: drop_zone
            objectName: "drop_zone"
            anchors.fill: parent
            Component.onCompleted: setSource("FileDropZone.qml", { main_window: root })
        }

        WindowResizeFrame {
            id: resize_frame
            objectName: "resize_frame"
            width: root.width
            height: root.height
            maximized: root.window_maximized
        }

        WindowCredits {
            id: credits
            objectName: "credits"
            width: root.width
            height: root.height
            licences_shown: root.credits_licences_shown
            onLicences_shown_edited: (shown) => { root.credits_licences_shown = shown }
            onShown_changed: (shown) => { root.credits_open = shown }
        }

        Loader {
            id: key_map
            objectName: "key_map"
            Component.onCompleted: setSource("WindowKeyMap.qml", { main_window: root, key_scope: focus_scope })
        }
    }

    // Routes an action of the settings pages: the credits open over this
    // window, the start-up sound ids go to their own callbacks, the rest to
    // the shell.
    function run_settings_action(action: int) {
        if (action === SettingsAction.Credits)
            credits.open_credits()
        else if (action === SettingsAction.StartupSound)
            set_startup_sound()
        else if (action === SettingsAction.PlayEcho)
            play_echo()
        else
            settings_action(action)
    }

    // Gives the keyboard focus back to the window-wide key handling.
    function return_focus() {
        key_sink.forceActiveFocus()
    }

    // A popup, menu or dialog that held the keyboard leaves it, when it
    // closes or is destroyed, on the window's root item, where no key
    // handling listens; a button that took it with a click keeps it once
    // its view is hidden, and takes the play key unseen. Either way the
    // window's shortcuts and list keys would reach nothing until a click in
    // a field: the keyboard goes back to the window once the closing is
    // over (a popup opened in the closing one's place keeps it).
    readonly property bool keyboard_lost: active && (activeFocusItem === null || activeFocusItem === contentItem
                                                     || !activeFocusItem.visible)
    onKeyboard_lostChanged: {
        if (keyboard_lost)
            keyboard_return.restart()
    }
    Timer {
        id: keyboard_return
        interval: 0
        onTriggered: {
            if (root.keyboard_lost)
                root.return_focus()
        }
    }

    // The title bar hands the keyboard back to the list.
    function step_into_list(step: int) {
        move_current_row(step)
        list_keyboard_active = true
        key_sink.forceActiveFocus()
    }

    function go_to_list() {
        list_keyboard_active = true
        key_sink.forceActiveFocus()
    }

    Component.onCompleted: update_timers()
}
