pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Melvo

// The frame of the settings: the heading, the strip of the nine sections,
// the search results while a query is typed, the frame that holds the view
// of the current section; the screen shows the window's notice under it
// while `show_status_notice` holds. The shell keeps no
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
    onStatus_textChanged: notice_before_search = ""
    readonly property real preferred_height: column.implicitHeight

    function focus_nav_entry(index: int) {
        const entry = nav_repeater.itemAt(index)
        if (entry)
            entry.forceActiveFocus(Qt.TabFocusReason)
    }

    readonly property SettingsHost host: SettingsHost {
        main_window: shell.main_window
        page_width: shell.page_width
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
    }
}
