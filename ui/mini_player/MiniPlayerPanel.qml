pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The whole content of the compact player: the cover, the title (which
// scrolls sideways while too long), the artist or playback status, the
// times, a thin seek bar, five small buttons and the volume control. The
// panel never talks to the player: the window fills its inputs and
// forwards its callbacks.
Rectangle {
    id: panel

    property string title: ""
    property string artist: ""
    // A PlaybackStatus; a failure's Spanish message beside it.
    property int playback_status: PlaybackStatus.Idle
    property string playback_failure: ""
    property string position_text: ""
    property string duration_text: ""
    property real duration: 0
    // Written by the application while no seek drag is under way, and by
    // the seek drag while one is.
    property real position: 0
    property bool playing: false
    property bool shuffle: false
    property bool has_previous: false
    property bool has_next: false
    property bool track_starting: false
    property bool has_track: false
    property bool seekable: false
    property bool has_cover: false
    property var cover_image
    property real volume: 0
    property bool dark: false
    property bool shown: false
    property bool dragging: false

    readonly property real text_column_width: width - Theme.px(193)
    readonly property real title_natural_width: title_measure.implicitWidth
    readonly property real title_overflow: Math.max(title_natural_width - text_column_width, 0)
    readonly property bool title_scroll_active: shown && playing
    readonly property int title_scroll_time: {
        const time = Math.trunc(title_overflow / Theme.px(32) * 1000)
        return Math.min(Math.max(isNaN(time) ? 0 : time, 600), 20000)
    }
    readonly property string title_watch: title
    // Device pixels to one of the panel's pixels: the title moves by whole
    // device pixels, so no frame is drawn for a step the screen cannot show.
    property real device_scale: 1
    // The same, never 0.
    readonly property real pixel_scale: device_scale > 0 ? device_scale : 1
    // The animation clock in ms; it ticks only while the title scrolls, and
    // only when the title is due to move.
    property real clock_ms: 0
    // While the title moves it steps every 80 ms, every other tick of the
    // main window's 40 ms animation clock, whatever the device scale: each
    // frame costs two wake-ups (the clock's and the compositor's return of
    // the frame before), so a step of a fixed time keeps that cost the same
    // at every scale, where a step of a fixed count of device pixels grew
    // with it.
    readonly property int kTitleStepMs: 80
    // How long the title's own clock waits past a due step for the main
    // window's next tick.
    readonly property int kMainClockGraceMs: 45
    // A tick of the main window this close before a due step takes it: the
    // ticks come 40 ms apart, so a step waits no more than half of one.
    readonly property int kMainTickSlackMs: 20
    property real title_scroll_start: 0
    readonly property bool title_scrolls: title_overflow > 0 && title_scroll_active
    readonly property real title_offset: title_scrolls ? title_offset_at(clock_ms) : 0
    readonly property real bar_y: height - Theme.px(18)
    readonly property real cover_y: (height - Theme.px(46)) / 2
    readonly property real track_width: Math.max(text_column_width - Theme.px(8), 0)
    readonly property real progress: Math.min(Math.max(position / Math.max(duration, 1), 0), 1)
    readonly property bool previous_enabled: has_previous && !track_starting
    readonly property bool next_enabled: has_next && !track_starting
    readonly property bool seek_enabled: has_track && seekable && !track_starting
    readonly property string play_icon_name: playing ? "pause" : "play"
    readonly property string shuffle_label: shuffle ? qsTr("Aleatorio activado; pulsar para desactivar")
                                                    : qsTr("Aleatorio desactivado; pulsar para activar")
    readonly property string previous_label: qsTr("Canción anterior")
    readonly property string play_label: playing ? qsTr("Pausar") : qsTr("Reproducir")
    readonly property string next_label: qsTr("Canción siguiente")
    readonly property string close_label: qsTr("Cerrar minirreproductor")
    readonly property string seek_tooltip: qsTr("Posición: ") + position_text + qsTr(" de ") + duration_text
    readonly property string title_text: title !== "" ? title : qsTr("Nada en reproducción")
    readonly property string artist_text: artist !== "" ? artist : LabelTranslator.playback_status_text(playback_status, playback_failure)

    signal volume_changed(real volume)
    signal volume_committed()
    signal toggle_mute()
    signal close()
    signal next()
    signal previous()
    signal play_pause()
    signal toggle_shuffle()
    signal show_main_window()
    signal seek(real seconds)

    // Where animation time `now` falls in the title's scroll cycle, in ms
    // from the cycle's start: it rests 1.8 s at its start, moves left, rests
    // 1 s at its end and moves back.
    function title_phase_at(now: real): real {
        const period = 2 * title_scroll_time + 2800
        const h = (now - title_scroll_start) % period
        return h < 0 ? h + Math.abs(period) : h
    }

    // The title's place in its scroll cycle at animation time `now`, on the
    // nearest whole device pixel.
    function title_offset_at(now: real): real {
        if (title_overflow <= 0 || !title_scroll_active)
            return 0
        const t = title_scroll_time
        const h = title_phase_at(now)
        let offset = 0
        if (h < 1800)
            offset = 0
        else if (h < 1800 + t)
            offset = -title_overflow * (h - 1800) / t
        else if (h < 2800 + t)
            offset = -title_overflow
        else
            offset = -title_overflow * (1 - (h - 2800 - t) / t)
        return Math.round(offset * pixel_scale) / pixel_scale
    }

    // How long after animation time `now` the clock ticks next: at the end
    // of a rest, and while the title moves a step of `kTitleStepMs` later,
    // or later still for a title so slow that it would not have gone two
    // device pixels further by then, so it never costs more wake-ups than
    // the pixels it moves.
    function title_wait_at(now: real): real {
        const t = title_scroll_time
        const h = title_phase_at(now)
        if (h < 1800)
            return 1800 - h
        if (h >= 1800 + t && h < 2800 + t)
            return 2800 + t - h
        return Math.max(kTitleStepMs, Math.ceil(2 * t / Math.max(title_overflow * pixel_scale, 1)))
    }

    function title_rests_at(now: real): bool {
        const h = title_phase_at(now)
        return h < 1800 || (h >= 1800 + title_scroll_time && h < 2800 + title_scroll_time)
    }

    // A tick of the main window's animation clock: the title takes it when
    // its next step is due and the title has gone two device pixels further,
    // or into a rest, since its last step (a tick just past a rest's end
    // would move it less), and its own clock stands by, ticking only once
    // the main window's ticks stop. So while both titles scroll the program
    // wakes once for the two, and the compositor composes both frames
    // together.
    function follow_clock() {
        follow_clock_at(Date.now())
    }

    function follow_clock_at(now: real) {
        if (!title_scrolls)
            return
        const due = now + kMainTickSlackMs >= clock_ms + title_wait_at(clock_ms)
        const moved = Math.abs(title_offset_at(now) - title_offset) * pixel_scale
        if (due && (moved >= 2 || (moved >= 1 && title_rests_at(now))))
            clock_ms = now
        // The restart runs the clock's onRunningChanged, which sets a wait
        // from now without the grace; the wait is set after it.
        title_clock.restart()
        title_clock.interval = Math.max(clock_ms + title_wait_at(clock_ms) - now, 0) + kMainClockGraceMs
    }

    function restart_title_scroll() {
        clock_ms = Date.now()
        title_scroll_start = clock_ms
    }

    // The seek position under a pointer at x in the progress strip.
    function position_at(x: real): real {
        return Math.min(Math.max(duration * (x - Theme.px(4)) / Math.max(track_width, Theme.px(1)), 0), duration)
    }

    onTitle_scroll_activeChanged: restart_title_scroll()
    onTitle_watchChanged: restart_title_scroll()

    color: "transparent"

    Timer {
        id: title_clock
        objectName: "title_clock"
        running: panel.title_scrolls
        repeat: true
        interval: 40
        onRunningChanged: if (running) interval = panel.title_wait_at(Date.now())
        onTriggered: {
            panel.clock_ms = Date.now()
            interval = panel.title_wait_at(panel.clock_ms)
        }
    }

    Text {
        id: title_measure
        visible: false
        text: panel.title_text
        textFormat: Text.PlainText
        font: title_label.font
    }

    Rectangle {
        id: cover_box
        objectName: "cover_box"
        x: Theme.px(8)
        y: panel.cover_y
        width: Theme.px(46)
        height: Theme.px(46)
        radius: Theme.px(5)
        color: Theme.surface_3
        clip: true

        Repeater {
            model: panel.has_cover ? 1 : 0
            delegate: FittedImage {
                objectName: "cover_image"
                width: Theme.px(46)
                height: Theme.px(46)
                radius: Theme.px(5)
                image: panel.cover_image
                Accessible.role: Accessible.Graphic
            }
        }
        Repeater {
            model: panel.has_cover ? 0 : 1
            delegate: Icon {
                objectName: "cover_placeholder"
                x: Theme.px(14)
                y: Theme.px(14)
                width: Theme.px(18)
                height: Theme.px(18)
                name: "music"
                color: Theme.tint_2
            }
        }
    }

    Item {
        objectName: "title_strip"
        x: Theme.px(62)
        y: Theme.px(6)
        width: panel.text_column_width
        height: Theme.px(17)
        clip: true

        Text {
            id: title_label
            objectName: "title_text"
            x: panel.title_offset
            width: Math.max(panel.title_natural_width, panel.text_column_width)
            height: Theme.px(17)
            text: panel.title_text
            textFormat: Text.PlainText
            font.pixelSize: Math.round(Theme.px(13))
            font.weight: Font.Bold
            color: Theme.ink_5
            elide: Text.ElideNone
            horizontalAlignment: Text.AlignLeft
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Text {
        id: artist_label
        objectName: "artist_text"
        x: Theme.px(62)
        y: Theme.px(24)
        width: panel.text_column_width
        height: Theme.px(14)
        text: panel.artist_text
        textFormat: Text.PlainText
        font.pixelSize: Math.round(Theme.px(11))
        color: Theme.muted_3
        elide: Text.ElideRight
        Accessible.role: Accessible.StaticText
        Accessible.name: text

        // A long status (a failure's message) cannot be whole in the
        // player's fixed width.
        WholeTextTooltip {
            shown: artist_label
            area_name: "artist_tooltip"
        }
    }

    Text {
        objectName: "time_text"
        x: Theme.px(62)
        y: Theme.px(39)
        width: panel.text_column_width
        height: Theme.px(13)
        text: panel.position_text + " / " + panel.duration_text
        textFormat: Text.PlainText
        font.pixelSize: Math.round(Theme.px(10))
        color: Theme.muted_3
        elide: Text.ElideRight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Item {
        id: progress_strip
        objectName: "progress_strip"
        x: Theme.px(62)
        y: panel.bar_y
        width: panel.text_column_width
        height: Theme.px(12)

        Rectangle {
            x: Theme.px(4)
            y: Theme.px(4.5)
            width: panel.track_width
            height: Theme.px(3)
            radius: Theme.px(1.5)
            color: Theme.surface_8
        }
        Rectangle {
            objectName: "progress_fill"
            x: Theme.px(4)
            y: Theme.px(4.5)
            width: panel.track_width * panel.progress
            height: Theme.px(3)
            radius: Theme.px(1.5)
            color: Theme.accent
        }
        Rectangle {
            objectName: "progress_knob"
            x: panel.track_width * panel.progress
            y: Theme.px(2)
            width: Theme.px(8)
            height: Theme.px(8)
            radius: Theme.px(4)
            color: Theme.accent
        }
        TooltipTriggerArea {
            objectName: "seek_tooltip"
            anchors.fill: parent
            text: panel.seek_tooltip
        }
        MouseArea {
            objectName: "seek_touch"
            anchors.fill: parent
            enabled: panel.seek_enabled
            acceptedButtons: Qt.LeftButton
            onPressed: (mouse) => {
                panel.dragging = true
                panel.position = panel.position_at(mouse.x)
            }
            onPositionChanged: (mouse) => {
                if (pressed)
                    panel.position = panel.position_at(mouse.x)
            }
            onReleased: {
                if (!panel.dragging)
                    return
                panel.dragging = false
                panel.seek(panel.position)
            }
            onCanceled: panel.dragging = false
        }
    }

    WindowDragRegion {
        objectName: "drag_area"
        x: Theme.px(4)
        y: Theme.px(3)
        width: panel.width - Theme.px(11)
        height: panel.bar_y - Theme.px(5)
        onDoubleClicked: {
            panel.show_main_window()
            panel.close()
        }
    }

    // Its fill shows only whether shuffle is on, never the pointer.
    ActionButton {
        objectName: "shuffle_button"
        x: panel.width - Theme.px(114)
        y: Theme.px(14)
        width: Theme.px(19)
        height: Theme.px(20)
        radius: Theme.px(5)
        rest_fill: panel.shuffle ? Theme.surface_15 : "transparent"
        hover_fill: rest_fill
        tooltip: qsTr("Alternar reproducción aleatoria")
        accessible_name: panel.shuffle_label
        onTriggered: panel.toggle_shuffle()

        Icon {
            objectName: "shuffle_icon"
            x: Theme.px(2)
            y: Theme.px(2)
            width: Theme.px(15)
            height: Theme.px(15)
            name: "shuffle"
            color: panel.shuffle ? Theme.accent : Theme.ink_6
        }
    }

    MiniPlayerButton {
        objectName: "previous_button"
        x: panel.width - Theme.px(93)
        y: Theme.px(14)
        width: Theme.px(20)
        height: Theme.px(20)
        radius: Theme.px(7)
        usable: panel.previous_enabled
        label: panel.previous_label
        icon_name: "previous"
        icon_color: panel.previous_enabled ? Theme.tint_5 : Theme.muted_2
        icon_width: Math.min(Theme.px(20) - Theme.px(8), Theme.px(13))
        icon_height: icon_width
        onActivated: panel.previous()
    }

    MiniPlayerButton {
        objectName: "play_button"
        x: panel.width - Theme.px(71)
        y: Theme.px(13)
        width: Theme.px(22)
        height: Theme.px(22)
        radius: Theme.px(7)
        usable: !panel.track_starting
        label: panel.play_label
        icon_name: panel.play_icon_name
        icon_color: panel.track_starting ? Theme.muted_2 : Theme.tint_5
        icon_width: Math.min(Theme.px(22) - Theme.px(8), Theme.px(14))
        icon_height: icon_width
        onActivated: panel.play_pause()
    }

    MiniPlayerButton {
        objectName: "next_button"
        x: panel.width - Theme.px(47)
        y: Theme.px(14)
        width: Theme.px(20)
        height: Theme.px(20)
        radius: Theme.px(7)
        usable: panel.next_enabled
        label: panel.next_label
        icon_name: "next"
        icon_color: panel.next_enabled ? Theme.tint_5 : Theme.muted_2
        icon_width: Math.min(Theme.px(20) - Theme.px(8), Theme.px(13))
        icon_height: icon_width
        onActivated: panel.next()
    }

    MiniPlayerButton {
        objectName: "close_button"
        x: panel.width - Theme.px(23)
        y: Theme.px(14)
        width: Theme.px(17)
        height: Theme.px(20)
        radius: Theme.px(7)
        label: panel.close_label
        icon_name: "close"
        icon_color: Theme.tint_5
        icon_width: Math.min(Theme.px(17) - Theme.px(8), Theme.px(14))
        icon_height: Math.min(Theme.px(20) - Theme.px(8), Theme.px(14))
        onActivated: panel.close()
    }

    VolumeControl {
        objectName: "volume_control"
        x: panel.width - Theme.px(114)
        y: Theme.px(37)
        width: Theme.px(102)
        height: panel.height - Theme.px(37)
        volume: panel.volume
        dark: panel.dark
        onVolume_changed: (level) => panel.volume_changed(level)
        onVolume_committed: panel.volume_committed()
        onToggle_mute: panel.toggle_mute()
    }
}
