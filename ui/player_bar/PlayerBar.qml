pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The now-playing panel: cover, scrolling title, status line, the playing
// list, the seek card, the transport and volume rows, the live levels and
// the queue side panel at the foot. It holds no data of its own: the window
// sets its inputs, and every action leaves it as one of its signals.
Item {
    id: bar

    // ---- Inputs ----
    property real panel_width: Theme.px(280)
    property real panel_height: 0
    property string now_playing_title: ""
    property string now_playing_artist: ""
    // A PlaybackStatus; a failure's Spanish message beside it.
    property int playback_status: PlaybackStatus.Idle
    property string playback_failure: ""
    property string playing_list_name: ""
    property var cover_image
    property bool has_cover: false
    property bool is_playing: false
    property bool transport_busy: false
    property bool has_previous: false
    property bool has_next: false
    property bool can_stop: false
    property bool can_seek: false
    property bool shuffle_on: false
    property string repeat_status: "Repetir: no"
    property bool muted: false
    property real volume: 0.8
    // The sliders' values, which the application sets: the playback
    // position in seconds and the volume in per cent.
    property real seek_value: 0
    property real volume_percent: 80
    property string position_text: "00:00"
    property string duration_text: "--:--"
    property real duration_seconds: 0
    // Written by the bar while the user drags the seek slider.
    property bool is_seeking: false
    property string previous_shortcut: "Alt+J"
    property string play_pause_shortcut: "Space"
    property string next_shortcut: "Alt+K"
    property bool window_visible: true
    property real marquee_clock: 0

    // The queue side panel's inputs, handed on to it.
    property int queue_length: 0
    property int queue_window_start: 0
    property int queue_anchor_row: 0
    property real queue_scroll: 0
    property string queue_selected_path: ""
    // The window's keyboard-navigation flag; a press in the queue list clears it.
    property bool queue_keyboard_nav: false
    property var queue_panel_titles: []
    property var queue_panel_subtitles: []
    property var queue_panel_durations: []
    property var queue_panel_paths: []
    property var queue_panel_covers: []
    property var queue_panel_flags: []
    // The queue list's visible height, for the window's row reveal.
    property real queue_visible_height: queue_panel.list_view_height
    readonly property bool queue_list_focused: queue_panel.list_has_focus
    readonly property bool queue_move_mode: queue_panel.move_mode

    // ---- Callbacks ----
    signal toggle_shuffle()
    signal previous_track()
    signal play_pause()
    signal stop_playback()
    signal next_track()
    signal toggle_repeat()
    signal toggle_mute()
    signal set_volume(real volume)
    signal volume_released()
    signal seek_to(real seconds)
    signal open_playing_list()
    signal open_queue_view()
    signal queue_page(int direction)
    signal queue_play_row(int position)
    signal queue_move_row(int step, bool move)
    signal queue_remove_row(int position)
    signal queue_reorder(string moved_key, string target_key, bool at_end)
    // Values the queue panel changes itself, for the window to keep.
    signal queue_scroll_edited(real value)
    signal queue_selected_path_edited(string value)
    signal queue_keyboard_nav_edited(bool value)

    // ---- Lengths ----
    readonly property real box_width: panel_width - Theme.px(16)
    readonly property real box_height: panel_height - Theme.px(8)
    // The least height at which the queue panel still shows its header and
    // one row (or the empty queue's lines) inside the box, below the column
    // as it stands without its optional rows (playing list, live levels).
    // Fixed lengths, not the laid-out column: a window grown to a passing
    // value while the column is first laid out would keep that size.
    readonly property real least_height: Theme.px(185 + 20 + 20 + 8 + 74 + 8 + 36 + 26 + 8) + 1 + 10 * Theme.px(4)
        + Theme.px(36 + 56) + 2 * Theme.px(10) + Theme.px(8)
    readonly property real inner_width: box_width - 2 * Theme.px(10)
    readonly property real title_width: Math.max(inner_width, 0)

    // ---- Title and its scrolling ----
    readonly property string title_text: now_playing_title !== "" ? now_playing_title : qsTr("Nada en reproducción")
    readonly property string marquee_text: title_text + "   |   "
    readonly property real marquee_unit_width: marquee_measure.implicitWidth
    readonly property bool title_overflows: title_measure.implicitWidth > title_width
    readonly property bool marquee_running: is_playing && window_visible
    // The clock moves something on screen only while this holds.
    readonly property bool title_scrolling: title_overflows && marquee_running
    readonly property real marquee_period: Math.max(marquee_unit_width / Theme.px(30), 1.2)
    // The clock reading at which the current pass of the scrolling began:
    // a new title, a pause or resume, or the window hidden and shown again
    // starts the title over from its beginning, after its pause. Values the
    // bar is created with are no change.
    property real marquee_origin: 0
    property bool marquee_ready: false
    readonly property real marquee_elapsed: marquee_clock - marquee_origin
    readonly property real marquee_offset: {
        if (!marquee_running || !title_overflows || marquee_elapsed < 0.9)
            return 0
        let r = (marquee_elapsed - 0.9) % marquee_period
        if (r < 0)
            r += marquee_period
        return r / marquee_period * marquee_unit_width
    }
    function restart_marquee() {
        if (marquee_ready)
            marquee_origin = marquee_clock
    }
    onMarquee_runningChanged: restart_marquee()
    onTitle_textChanged: restart_marquee()
    Component.onCompleted: marquee_ready = true
    readonly property string second_line: {
        const status = LabelTranslator.playback_status_text(playback_status, playback_failure)
        if (now_playing_title === "")
            return qsTr("Abre pistas locales al iniciar")
        return now_playing_artist !== "" ? now_playing_artist + " · " + status : status
    }

    // ---- Controls ----
    readonly property bool previous_enabled: has_previous && !transport_busy
    readonly property bool stop_enabled: can_stop && !transport_busy
    readonly property bool next_enabled: has_next && !transport_busy
    readonly property bool seek_enabled: can_seek && can_stop && !transport_busy
    readonly property bool repeat_one: repeat_status === "Repetir: pista"
    readonly property string play_pause_icon: is_playing ? "pause" : "play"
    readonly property string play_pause_glyph: is_playing ? "Ⅱ" : "▶"
    readonly property string repeat_icon: repeat_one ? "repeat-one" : "repeat"
    readonly property string volume_icon: muted ? "volume-mute" : "volume"
    readonly property string volume_glyph: muted ? "×" : "♪"
    readonly property color shuffle_icon_colour: transport_busy ? Theme.muted_2 : Theme.tint_5
    readonly property color repeat_icon_colour: shuffle_icon_colour
    readonly property color previous_icon_colour: previous_enabled ? Theme.tint_5 : Theme.muted_2
    readonly property color stop_icon_colour: stop_enabled ? Theme.tint_5 : Theme.muted_2
    readonly property color next_icon_colour: next_enabled ? Theme.tint_5 : Theme.muted_2
    readonly property color primary_fill: Theme.player_accent
    readonly property color play_hover_colour: Qt.colorEqual(primary_fill, Theme.accent) ? Theme.tint_1
                                                                                       : Qt.lighter(primary_fill, 1.12)
    readonly property color play_pressed_colour: Qt.colorEqual(primary_fill, Theme.accent) ? Theme.tint_3
                                                                                         : Qt.darker(primary_fill, 1.16)
    readonly property string shuffle_tooltip: shuffle_on ? qsTr("Desactivar reproducción aleatoria")
                                                         : qsTr("Activar reproducción aleatoria")
    readonly property string previous_tooltip: qsTr("Canción anterior (") + previous_shortcut + ")"
    readonly property string play_pause_tooltip: (is_playing ? qsTr("Pausar") : qsTr("Reproducir"))
        + " (" + play_pause_shortcut + ")"
    readonly property string stop_tooltip: qsTr("Detener la canción")
    readonly property string next_tooltip: qsTr("Canción siguiente (") + next_shortcut + ")"
    readonly property string repeat_tooltip: repeat_one ? qsTr("Repetir pista (clic para desactivar)")
                                                        : qsTr("Repetición desactivada (clic para repetir pista)")
    readonly property string mute_tooltip: muted ? qsTr("Activar sonido") : qsTr("Silenciar")
    readonly property string volume_text: Theme.round_half_away(volume * 100) + "%"

    // Fills of the round buttons by the touch area's state.
    function plain_fill(enabled: bool, pressed: bool, hovered: bool): color {
        if (!enabled)
            return "transparent"
        return pressed ? Theme.surface_15 : (hovered ? Theme.surface_1 : "transparent")
    }
    function switch_fill(on: bool, pressed: bool, hovered: bool): color {
        if (on)
            return pressed && !transport_busy ? Theme.surface_1 : Theme.surface_15
        return plain_fill(!transport_busy, pressed, hovered)
    }
    function play_fill(pressed: bool, hovered: bool): color {
        if (!transport_busy && pressed)
            return play_pressed_colour
        if (!transport_busy && hovered)
            return play_hover_colour
        return primary_fill
    }

    width: panel_width
    height: panel_height

    Rectangle {
        id: panel_box
        objectName: "panel_box"
        x: Theme.px(8)
        width: bar.box_width
        height: bar.box_height
        radius: Theme.px(12)
        border.width: Theme.px(1)
        border.color: Theme.transparent_mode ? Qt.rgba(0xC7 / 255, 0xD9 / 255, 1, 0.46) : Theme.surface_12
        color: Theme.transparent_mode ? "transparent" : Theme.surface_16
        gradient: Theme.transparent_mode ? Theme.transparent_gradient : null
        clip: true

        Column {
            id: column
            objectName: "player_column_cells"
            x: Theme.px(10)
            y: Theme.px(10)
            width: bar.inner_width
            spacing: Theme.px(4)

            Rectangle {
                id: cover_frame
                objectName: "cover_frame"
                width: bar.inner_width
                height: Theme.px(185)
                radius: Theme.px(10)
                color: Theme.surface_3
                clip: true

                Repeater {
                    model: (bar.has_cover) ? 1 : 0
                    delegate: FittedImage {
                        width: bar.inner_width
                        height: Theme.px(185)
                        objectName: "cover_image"
                        image: bar.cover_image
                        // The frame's clip is a rectangle; its rounding is the picture's.
                        box_radius: cover_frame.radius
                        Accessible.role: Accessible.Graphic
                    }
                }
                Repeater {
                    model: (!bar.has_cover) ? 1 : 0
                    delegate: Icon {
                        x: (bar.inner_width - Theme.px(55)) / 2
                        y: Theme.px(65)
                        width: Theme.px(55)
                        height: Theme.px(55)
                        objectName: "cover_placeholder"
                        name: "music"
                        color: Theme.tint_2
                    }
                }
            }

            Item {
                id: title_strip
                objectName: "title_strip"
                width: bar.title_width
                height: Theme.px(20)
                clip: true

                Item {
                    width: 0
                    height: 0
                    visible: false
                    Text {
                        id: title_measure
                        text: bar.title_text
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.px(14)
                        font.weight: Font.Bold
                    }
                    Text {
                        id: marquee_measure
                        text: bar.marquee_text
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.px(14)
                        font.weight: Font.Bold
                    }
                }

                Repeater {
                    model: (!(bar.title_overflows && bar.marquee_running)) ? 1 : 0
                    delegate: Text {
                        width: bar.title_width
                        height: Theme.px(20)
                        objectName: "still_title"
                        text: bar.title_text
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.px(14)
                        font.weight: Font.Bold
                        color: Theme.ink_5
                        verticalAlignment: Text.AlignVCenter
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                        Accessible.role: Accessible.StaticText
                        Accessible.name: bar.title_text
                    }
                }
                Repeater {
                    model: (bar.title_overflows && bar.marquee_running) ? 1 : 0
                    delegate: Text {
                        x: -bar.marquee_offset
                        width: 2 * bar.marquee_unit_width
                        height: Theme.px(20)
                        objectName: "scrolling_title"
                        text: bar.marquee_text + bar.marquee_text
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.px(14)
                        font.weight: Font.Bold
                        color: Theme.ink_5
                        verticalAlignment: Text.AlignVCenter
                        wrapMode: Text.NoWrap
                        Accessible.role: Accessible.StaticText
                        Accessible.name: bar.title_text
                    }
                }
            }

            Text {
                objectName: "second_line"
                width: bar.inner_width
                height: Theme.px(20)
                text: bar.second_line
                textFormat: Text.PlainText
                font.pixelSize: Theme.px(13)
                color: Theme.muted_3
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            // Read from its file when a playlist first plays, as the live
            // levels below are when first turned on: the window's start
            // does not read files for parts it does not show.
            Loader {
                active: bar.playing_list_name !== ""
                visible: active
                width: bar.inner_width
                height: Theme.px(29)
                source: "PlayingListRow.qml"
                onLoaded: {
                    item.objectName = "playing_list_row"
                    item.playing_list_name = Qt.binding(() => bar.playing_list_name)
                    item.activated.connect(bar.open_playing_list)
                }
            }

            Item { width: bar.inner_width; height: Theme.px(8) }

            Rectangle {
                id: seek_area
                objectName: "seek_area"
                readonly property real slider_height: VisualisationState.waveform ? Theme.px(30) : Theme.px(16)
                width: bar.inner_width
                height: Theme.px(74)
                radius: Theme.px(10)
                border.width: 1
                border.color: Theme.surface_12
                color: Theme.transparent_mode ? "transparent" : Theme.surface_6
                gradient: Theme.transparent_mode ? Theme.transparent_gradient : null

                WaveSlider {
                    id: seek_slider
                    objectName: "seek_slider"
                    readonly property real block_top: Theme.px(8)
                        + (Theme.px(74) - 2 * Theme.px(8) - seek_area.slider_height - Theme.px(17)) / 2
                    x: Theme.px(8)
                    y: block_top
                    width: Math.max(bar.inner_width - 2 * Theme.px(8), Theme.px(32))
                    height: seek_area.slider_height
                    enabled: bar.seek_enabled
                    minimum: 0
                    maximum: Math.max(bar.duration_seconds, 1)
                    step: 1
                    bars: VisualisationState.waveform ? (VisualisationState.waveform_values || []) : []
                    show_knob: !VisualisationState.waveform
                    fill_color: bar.primary_fill
                    label: qsTr("Posición de la canción")
                    onChanged: bar.is_seeking = true
                    onCancelled: bar.is_seeking = false
                    onReleased: (value) => {
                        bar.is_seeking = false
                        bar.seek_to(value)
                    }
                }

                Item {
                    objectName: "time_row"
                    x: Theme.px(8)
                    y: seek_slider.y + seek_slider.height
                    width: bar.inner_width - 2 * Theme.px(8)
                    height: Theme.px(17)
                    Text {
                        objectName: "position_text"
                        x: 8
                        y: 8
                        width: Theme.px(45)
                        height: Theme.px(17)
                        text: bar.position_text
                        font.pixelSize: Theme.px(13)
                        color: Theme.muted_3
                        verticalAlignment: Text.AlignVCenter
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Text {
                        objectName: "duration_text"
                        x: parent.width - 8 - width
                        y: 8
                        width: Theme.px(45)
                        height: Theme.px(17)
                        text: bar.duration_text
                        font.pixelSize: Theme.px(13)
                        color: Theme.muted_3
                        horizontalAlignment: Text.AlignRight
                        verticalAlignment: Text.AlignVCenter
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }

            Item { width: bar.inner_width; height: Theme.px(8) }

            Item {
                id: transport_row
                objectName: "transport_row"
                readonly property real group_width: 5 * Theme.px(28) + Theme.px(36) + 5 * Theme.px(6)
                width: bar.inner_width
                height: Theme.px(36)

                Row {
                    x: 8 + (transport_row.width - 16 - transport_row.group_width) / 2
                    y: 8
                    spacing: Theme.px(6)

                    PlayerBarButton {
                        id: shuffle_button
                        objectName: "shuffle_button"
                        width: Theme.px(28); height: Theme.px(28)
                        icon_name: "shuffle"; icon_base: 14
                        icon_color: bar.shuffle_icon_colour
                        tooltip: bar.shuffle_tooltip
                        button_enabled: !bar.transport_busy
                        fill: bar.switch_fill(bar.shuffle_on, shuffle_button.pressed, shuffle_button.hovered)
                        onActivated: bar.toggle_shuffle()
                    }
                    PlayerBarButton {
                        id: previous_button
                        objectName: "previous_button"
                        width: Theme.px(28); height: Theme.px(28)
                        icon_name: "previous"; icon_base: 15
                        icon_color: bar.previous_icon_colour
                        tooltip: bar.previous_tooltip
                        button_enabled: bar.previous_enabled
                        fill: bar.plain_fill(bar.previous_enabled, previous_button.pressed, previous_button.hovered)
                        onActivated: bar.previous_track()
                    }
                    PlayerBarButton {
                        id: play_pause_button
                        objectName: "play_pause_button"
                        width: Theme.px(36); height: Theme.px(36)
                        icon_name: bar.play_pause_icon; icon_base: 18
                        icon_color: Theme.on_accent
                        fallback_text: bar.play_pause_glyph
                        tooltip: bar.play_pause_tooltip
                        button_enabled: !bar.transport_busy
                        fill: bar.play_fill(play_pause_button.pressed, play_pause_button.hovered)
                        onActivated: bar.play_pause()
                    }
                    PlayerBarButton {
                        id: stop_button
                        objectName: "stop_button"
                        width: Theme.px(28); height: Theme.px(28)
                        icon_name: "stop"; icon_base: 13
                        icon_color: bar.stop_icon_colour
                        tooltip: bar.stop_tooltip
                        button_enabled: bar.stop_enabled
                        fill: bar.plain_fill(bar.stop_enabled, stop_button.pressed, stop_button.hovered)
                        onActivated: bar.stop_playback()
                    }
                    PlayerBarButton {
                        id: next_button
                        objectName: "next_button"
                        width: Theme.px(28); height: Theme.px(28)
                        icon_name: "next"; icon_base: 15
                        icon_color: bar.next_icon_colour
                        tooltip: bar.next_tooltip
                        button_enabled: bar.next_enabled
                        fill: bar.plain_fill(bar.next_enabled, next_button.pressed, next_button.hovered)
                        onActivated: bar.next_track()
                    }
                    PlayerBarButton {
                        id: repeat_button
                        objectName: "repeat_button"
                        width: Theme.px(28); height: Theme.px(28)
                        icon_name: bar.repeat_icon; icon_base: 14
                        icon_color: bar.repeat_icon_colour
                        tooltip: bar.repeat_tooltip
                        button_enabled: !bar.transport_busy
                        fill: bar.switch_fill(bar.repeat_one, repeat_button.pressed, repeat_button.hovered)
                        onActivated: bar.toggle_repeat()
                    }
                }
            }

            Item {
                id: volume_row
                objectName: "volume_row"
                width: bar.inner_width
                height: Theme.px(26)

                PlayerBarButton {
                    id: mute_button
                    objectName: "mute_button"
                    x: 8
                    y: 8
                    width: Theme.px(28); height: Theme.px(26)
                    icon_name: bar.volume_icon; icon_base: 17
                    icon_color: Theme.tint_5
                    fallback_text: bar.volume_glyph
                    tooltip: bar.mute_tooltip
                    fill: bar.plain_fill(true, mute_button.pressed, mute_button.hovered)
                    onActivated: bar.toggle_mute()
                }
                WaveSlider {
                    id: volume_slider
                    objectName: "volume_slider"
                    x: 8 + Theme.px(28) + Theme.px(6)
                    y: 8
                    width: Math.max(volume_row.width - 16 - Theme.px(28) - Theme.px(35) - 2 * Theme.px(6), Theme.px(32))
                    height: Theme.px(26)
                    minimum: 0
                    maximum: 100
                    step: 1
                    fill_color: bar.primary_fill
                    label: qsTr("Volumen")
                    // The slider works in per cent; the program takes 0..1.
                    onChanged: (value) => bar.set_volume(value / 100)
                    onReleased: bar.volume_released()
                }
                Text {
                    objectName: "volume_text"
                    x: volume_slider.x + volume_slider.width + Theme.px(6)
                    y: 8
                    width: Theme.px(35)
                    height: Theme.px(26)
                    text: bar.volume_text
                    font.pixelSize: Theme.px(13)
                    color: Theme.muted_3
                    horizontalAlignment: Text.AlignRight
                    verticalAlignment: Text.AlignVCenter
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            Repeater {
                model: (VisualisationState.live_levels) ? 1 : 0
                delegate: Text {
                    width: bar.inner_width
                    height: Theme.px(18)
                    objectName: "live_level_label"
                    text: qsTr("Sonido en vivo")
                    font.pixelSize: Theme.px(13)
                    color: Theme.muted_3
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Loader {
                active: VisualisationState.live_levels
                visible: active
                width: bar.inner_width
                height: Theme.px(79)
                source: "LiveLevelMeter.qml"
                onLoaded: {
                    item.objectName = "live_level_meter"
                    item.is_playing = Qt.binding(() => bar.is_playing)
                }
            }
            Repeater {
                model: (!VisualisationState.live_levels) ? 1 : 0
                delegate: Item {
                    width: bar.inner_width
                    height: Theme.px(8)
                    objectName: "live_level_spacer"
                }
            }

            Rectangle {
                objectName: "queue_separator"
                width: bar.inner_width
                height: 1
                color: Theme.surface_4
            }

            QueueSidePanel {
                id: queue_panel
                objectName: "queue_side_panel"
                width: bar.inner_width
                height: Math.max(bar.box_height - 2 * Theme.px(10) - y, 0)
                total_count: bar.queue_length
                first_row: bar.queue_window_start
                row_shift: bar.queue_anchor_row
                rows: bar.queue_panel_titles
                row_subtitles: bar.queue_panel_subtitles
                row_durations: bar.queue_panel_durations
                row_keys: bar.queue_panel_paths
                row_thumbnails: bar.queue_panel_covers
                row_has_thumbnail: bar.queue_panel_flags
                onView_queue: bar.open_queue_view()
                onRequest_page: (direction) => bar.queue_page(direction)
                onPlay_position: (position) => bar.queue_play_row(position)
                onStep_selection: (step, move) => bar.queue_move_row(step, move)
                onRemove_position: (position) => bar.queue_remove_row(position)
                onDrop_row: (moved_key, target_key, at_end) => bar.queue_reorder(moved_key, target_key, at_end)
                onScroll_yChanged: {
                    if (queue_panel.scroll_y !== bar.queue_scroll)
                        bar.queue_scroll_edited(queue_panel.scroll_y)
                }
                onKeyboard_nav_activeChanged: {
                    if (queue_panel.keyboard_nav_active !== bar.queue_keyboard_nav)
                        bar.queue_keyboard_nav_edited(queue_panel.keyboard_nav_active)
                }
                onSelected_keyChanged: {
                    if (queue_panel.selected_key !== bar.queue_selected_path)
                        bar.queue_selected_path_edited(queue_panel.selected_key)
                }
            }
        }
    }

    // The application keeps setting the sliders' values; a user change
    // writes the value too, so a plain binding would be lost after it.
    Binding {
        target: seek_slider
        property: "value"
        value: bar.seek_value
    }
    Binding {
        target: volume_slider
        property: "value"
        value: bar.volume_percent
    }

    // The window's values win over the panel's own copies whenever they change.
    onQueue_scrollChanged: queue_panel.scroll_y = queue_scroll
    onQueue_selected_pathChanged: queue_panel.selected_key = queue_selected_path
    onQueue_keyboard_navChanged: queue_panel.keyboard_nav_active = queue_keyboard_nav
}
