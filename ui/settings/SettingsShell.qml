pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Melvo

// The frame of the settings: the heading, the strip of the nine sections,
// the search results while a query is typed, the frame that holds the view
// of the current section, and the window's notice. The shell keeps no
// settings of its own: the section view reads the window through `host` and
// its requests leave through `host`'s signals.
Item {
    id: shell

    property MainWindow main_window: null
    // The section on show, by its Spanish name; nothing shows for any other text.
    property string current_section: ""
    property string search_text: ""
    property var search_results: []
    property string status_text: ""
    // A confirmation passes by itself; any other notice stays until replaced.
    property bool status_transient: false

    signal section_selected(string section)

    // The nine sections in the order of the strip.
    readonly property var section_labels: ["General", "Biblioteca", "Reproducción", "Apariencia", "Temas",
                                           "Notificaciones", "Atajos", "Avanzado", "Acerca de"]
    // The section whose page exists: none without a window, as every page
    // shows and edits the window's own state.
    readonly property string shown_section: main_window ? current_section : ""
    readonly property bool search_idle: search_text === ""
    readonly property bool narrow_section: current_section === "General" || current_section === "Biblioteca"
    readonly property real section_column_x: Theme.px(current_section === "Acerca de" ? 38 : 34)
    readonly property real section_column_y: Theme.px(narrow_section ? 25 : 23)
    readonly property real page_width: Math.min(Math.max(width - 2 * section_column_x, 0),
                                                Theme.px(narrow_section ? 650 : 1182))
    readonly property real section_frame_height: search_idle
                                                 ? Math.max(section_column.implicitHeight + Theme.px(64), Theme.px(675)) : 0
    // The notice leaves out the paused-playback message of the UI language,
    // and the one that was on show when a search began: it spoke of the
    // section the results replaced. A notice raised later shows again.
    property string notice_before_search: ""
    readonly property bool show_status_notice: status_text !== "" && status_text !== qsTr("Reproducción en pausa")
                                               && status_text !== notice_before_search
    onSearch_idleChanged: notice_before_search = search_idle ? "" : status_text
    onStatus_textChanged: {
        notice_before_search = ""
        notice_this_turn = true
        turn_timer.restart()
        if (reveal_pending || reveal_if_lasting) {
            answer_arrived = true
            reveal_timer.restart()
        }
    }
    readonly property real preferred_height: column.implicitHeight

    // The notice sits under the section's page, often below the window's
    // edge. A request that only the notice answers (a "Guardar", a folder
    // added, a file exported, a check run) brings it into view, also when
    // the answer comes later, from a file chooser. A switch or a choice
    // shows its answer where it was worked: its notice leaves the page where
    // it is, under the pointer, and so does any other request made since,
    // unless that answer, raised at once, is a notice that stays: a
    // confirmation passes, but a failure ("No se pudo …") stays until
    // replaced, and the switch that failed merely keeps its state, so the
    // notice is brought into view. A notice raised later (a scan that ends)
    // is no switch's answer. The start-with-the-system switch is answered
    // later, when its job ends, so it counts among the requests that only
    // the notice answers.
    readonly property var notice_answered_actions: [
        SettingsAction.AddFolder, SettingsAction.Rescan, SettingsAction.ClearCoverCache, SettingsAction.CheckLibrary,
        SettingsAction.ExportLog, SettingsAction.SystemInfo, SettingsAction.ExportPreferences,
        SettingsAction.ImportPreferences, SettingsAction.ResetPreferences, SettingsAction.ResetNotifications,
        SettingsAction.ExportTheme, SettingsAction.ImportTheme, SettingsAction.BackgroundPick1,
        SettingsAction.BackgroundPick2, SettingsAction.BackgroundReset, SettingsAction.Autostart]
    property bool reveal_pending: false
    property bool reveal_if_lasting: false
    // A new notice while a request waits for one: its answer.
    property bool answer_arrived: false
    function note_request(answered_by_notice: bool) {
        reveal_pending = answered_by_notice
        reveal_if_lasting = !answered_by_notice
        // Its answer may already be up: the window can raise it while the
        // request is still being handed on.
        answer_arrived = notice_this_turn
        // At the end of this turn a switch's answer is judged, or a button's
        // that is already up is shown.
        reveal_timer.restart()
    }
    // A notice raised in the same turn of the event loop as a request
    // answers it.
    property bool notice_this_turn: false
    Timer {
        id: turn_timer
        interval: 0
        onTriggered: shell.notice_this_turn = false
    }
    function note_action(action: int) {
        note_request(notice_answered_actions.indexOf(action) >= 0)
    }
    Component.onCompleted: host.settings_action.connect(shell.note_action)
    // Once the request and its answer, in whichever order, have both been
    // handled and the notice has its place.
    Timer {
        id: reveal_timer
        interval: 0
        onTriggered: {
            if (shell.reveal_if_lasting) {
                shell.reveal_if_lasting = false
                if (shell.answer_arrived && !shell.status_transient)
                    shell.reveal_notice()
                return
            }
            if (!shell.reveal_pending)
                return
            if (shell.answer_arrived)
                shell.reveal_pending = false
            shell.reveal_notice()
        }
    }
    // Scrolls the view the shell lies in the least that shows the whole
    // notice, with a margin under it.
    function reveal_notice() {
        const line = notice_repeater.itemAt(0)
        let view = shell.parent
        while (view !== null && !(view instanceof Flickable))
            view = view.parent
        if (line === null || view === null)
            return
        column.forceLayout()
        const from = line.mapToItem(view.contentItem, 0, 0).y
        const to = line.mapToItem(view.contentItem, 0, line.height).y + Theme.px(12)
        const most = Math.max(0, view.contentHeight - view.height)
        if (to > view.contentY + view.height)
            view.contentY = Math.min(most, to - view.height)
        else if (from < view.contentY)
            view.contentY = Math.max(0, from)
    }

    function focus_nav_entry(index: int) {
        const entry = nav_repeater.itemAt(index)
        if (entry)
            entry.forceActiveFocus(Qt.TabFocusReason)
    }

    readonly property SettingsHost host: SettingsHost {
        main_window: shell.main_window
        page_width: shell.page_width
        onSave_shortcuts: shell.note_request(true)
        onReset_shortcuts: shell.note_request(true)
        onSave_global_shortcuts: shell.note_request(true)
        onSave_palette: shell.note_request(true)
        onRestore_excluded_tracks: shell.note_request(true)
        onSet_interface_size: shell.note_request(false)
        onSelect_language: shell.note_request(false)
        onSelect_font_family: shell.note_request(false)
        onSelect_audio_output: shell.note_request(false)
        onSet_mix: shell.note_request(false)
        onSet_catalog_options: shell.note_request(false)
        onSet_catalog_folder_tree: shell.note_request(false)
        onRemove_music_folder: shell.note_request(false)
        onSave_notification_settings: shell.note_request(false)
        onToggle_track_notices: shell.note_request(false)
    }

    Column {
        id: column
        width: shell.width
        spacing: Theme.px(13)

        Text {
            objectName: "settings_heading"
            width: shell.width
            text: qsTr("Ajustes")
            textFormat: Text.PlainText
            font.pixelSize: Theme.px(24)
            font.weight: Font.ExtraBold
            color: Theme.ink_7
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Rectangle {
            objectName: "settings_nav_strip"
            width: shell.width
            height: Theme.px(56)
            color: "transparent"
            radius: Theme.px(12)
            border.width: 1
            border.color: Theme.surface_5

            Flickable {
                id: nav_scroll
                objectName: "settings_nav_scroll"
                x: Theme.px(4)
                y: Theme.px(4)
                width: Math.max(parent.width - Theme.px(8), 0)
                height: Theme.px(48)
                clip: true
                contentWidth: Math.max(width, nav_row.implicitWidth)
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                function reveal(entry: Item) {
                    const left = nav_row.x + entry.x
                    const right = left + entry.width
                    if (left < contentX)
                        contentX = left
                    else if (right > contentX + width)
                        contentX = right - width
                }
                ScrollBar.horizontal: ScrollBar {
                    objectName: "settings_nav_scroll_bar"
                    policy: nav_scroll.contentWidth > nav_scroll.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }

                // A strip too narrow for its entries also scrolls with the
                // wheel, which would otherwise scroll the page under it; a
                // strip that holds them all leaves the wheel to the page.
                WheelHandler {
                    objectName: "settings_nav_wheel"
                    enabled: nav_scroll.contentWidth > nav_scroll.width
                    acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                    onWheel: (event) => {
                        const delta = Math.abs(event.angleDelta.x) > Math.abs(event.angleDelta.y)
                            ? event.angleDelta.x : event.angleDelta.y
                        const step = event.pixelDelta.x !== 0 || event.pixelDelta.y !== 0
                            ? (Math.abs(event.pixelDelta.x) > Math.abs(event.pixelDelta.y)
                               ? event.pixelDelta.x : event.pixelDelta.y)
                            : delta / 120 * Theme.px(60)
                        nav_scroll.contentX = Math.max(0, Math.min(nav_scroll.contentWidth - nav_scroll.width,
                                                                   nav_scroll.contentX - step))
                    }
                }

                Row {
                    id: nav_row
                    objectName: "settings_nav_row"
                    x: Math.max((nav_scroll.contentWidth - implicitWidth) / 2, 0)
                    y: (nav_scroll.height - Theme.px(42)) / 2
                    spacing: Theme.px(8)

                    Repeater {
                        id: nav_repeater
                        model: shell.section_labels
                        delegate: SettingsNavItem {
                            required property int index
                            required property string modelData
                            objectName: "settings_nav_" + modelData
                            nav_index: index
                            section: modelData
                            current_section: shell.current_section
                            onSection_selected: (section) => shell.section_selected(section)
                            // The section on show is scrolled into the strip's view,
                            // also when a search result or the window chose it, and
                            // kept there as its bold label widens it.
                            onActiveChanged: if (active) nav_scroll.reveal(this)
                            Component.onCompleted: if (active) nav_scroll.reveal(this)
                            onXChanged: if (active) nav_scroll.reveal(this)
                            onWidthChanged: if (active) nav_scroll.reveal(this)
                            // The keyboard walks the strip: an entry that takes the
                            // focus comes into view, and the arrow keys move the
                            // focus to the entry beside it.
                            onActiveFocusChanged: if (activeFocus) nav_scroll.reveal(this)
                            Keys.onLeftPressed: shell.focus_nav_entry(index - 1)
                            Keys.onRightPressed: shell.focus_nav_entry(index + 1)
                        }
                    }
                }
            }
        }

        Repeater {
            model: shell.search_idle ? 0 : 1
            delegate: SettingsSearchResults {
                objectName: "settings_search_results"
                width: shell.width
                results: shell.search_results
                onSection_selected: (section) => shell.section_selected(section)
            }
        }

        // While a query is typed the frame folds away; the section view in it
        // stays alive and comes back unchanged when the query is cleared.
        Rectangle {
            objectName: "settings_section_frame"
            width: shell.width
            height: shell.section_frame_height
            visible: shell.search_idle
            clip: true
            color: Theme.surface_16
            radius: Theme.px(12)
            border.width: Theme.px(1)
            border.color: Theme.surface_5

            // One slot per section; only the current section's view exists.
            Column {
                id: section_column
                objectName: "settings_section_column"
                x: shell.section_column_x
                y: shell.section_column_y
                width: shell.page_width
                // Only one section's view exists at a time; were there more,
                // they would stand this far apart.
                spacing: Theme.px(12)

                Repeater {
                    model: shell.shown_section === "General" ? 1 : 0
                    delegate: GeneralSettingsPage {
                        objectName: "settings_page_General"
                        width: shell.page_width
                        settings: shell.host
                        window_state: shell.main_window
                    }
                }
                Repeater {
                    model: shell.shown_section === "Reproducción" ? 1 : 0
                    delegate: PlaybackSettingsPage {
                        objectName: "settings_page_Reproducción"
                        width: shell.page_width
                        settings: shell.host
                        window_state: shell.main_window
                    }
                }
                Repeater {
                    model: shell.shown_section === "Temas" ? 1 : 0
                    delegate: ThemeGallery {
                        objectName: "settings_page_Temas"
                        width: shell.page_width
                        settings: shell.host
                        window_state: shell.main_window
                    }
                }
                Repeater {
                    model: shell.shown_section === "Avanzado" ? 1 : 0
                    delegate: AdvancedSettingsPage {
                        objectName: "settings_page_Avanzado"
                        width: shell.page_width
                        settings: shell.host
                    }
                }
                Repeater {
                    model: shell.shown_section === "Acerca de" ? 1 : 0
                    delegate: AboutSettingsPage {
                        objectName: "settings_page_Acerca de"
                        width: shell.page_width
                        settings: shell.host
                        window_state: shell.main_window
                    }
                }
                Repeater {
                    model: shell.shown_section === "Biblioteca" ? 1 : 0
                    delegate: LibrarySettingsPage {
                        objectName: "settings_page_Biblioteca"
                        width: shell.page_width
                        settings: shell.host
                        window_state: shell.main_window
                    }
                }
                Repeater {
                    model: shell.shown_section === "Apariencia" ? 1 : 0
                    delegate: AppearanceSettingsPage {
                        objectName: "settings_page_Apariencia"
                        width: shell.page_width
                        settings: shell.host
                        window_state: shell.main_window
                    }
                }
                Repeater {
                    model: shell.shown_section === "Notificaciones" ? 1 : 0
                    delegate: NotificationSettingsPage {
                        objectName: "settings_page_Notificaciones"
                        width: shell.page_width
                        settings: shell.host
                        window_state: shell.main_window
                    }
                }
                Repeater {
                    model: shell.shown_section === "Atajos" ? 1 : 0
                    delegate: ShortcutsSettingsPage {
                        objectName: "settings_page_Atajos"
                        width: shell.page_width
                        settings: shell.host
                        window_state: shell.main_window
                    }
                }
            }
        }

        Repeater {
            id: notice_repeater
            model: shell.show_status_notice ? 1 : 0
            delegate: SettingsNoticeLine {
                objectName: "settings_notice_line"
                width: shell.width
                notice_text: shell.status_text
            }
        }
    }
}
