pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The "Atajos" section: the shortcuts inside the player and the global ones,
// each captured in its row and kept there until a save, the global-shortcut
// switch with its state, and the two save buttons. The window's shortcut
// texts are those in force, which every tooltip and menu names: only the
// shell writes them, once a save has put a chord in force. The switch
// applies and saves the global set at once.
Item {
    id: page

    property SettingsHost settings: null

    required property MainWindow window_state
    readonly property bool global_enabled: window_state.global_shortcuts_enabled
    readonly property bool global_available: window_state.global_shortcuts_available
    readonly property string global_status: window_state.global_shortcuts_portal_text

    // The rows send their chords as they show them, unsaved edits included.
    function apply_global_shortcuts(enabled: bool) {
        if (settings)
            settings.save_global_shortcuts(global_previous_row.chord, global_play_pause_row.chord,
                                           global_next_row.chord, global_search_row.chord,
                                           global_mini_player_row.chord, global_track_notice_row.chord, enabled)
    }

    // The switch flips the shared flag and applies the rows as they are now,
    // unsaved edits included; a refusal brings the stored set back.
    function toggle_global_shortcuts() {
        const enabled = !global_enabled
        window_state.global_shortcuts_enabled = enabled
        apply_global_shortcuts(enabled)
    }

    function save_app_shortcuts() {
        if (settings)
            settings.save_shortcuts(play_pause_row.chord, previous_row.chord, next_row.chord, search_row.chord,
                                    queue_row.chord, collapse_group_row.chord, expand_group_row.chord)
    }

    function drop_edits(rows) {
        for (const row of rows)
            row.drop_edit()
    }

    // The shell shows the shortcuts in force again after a save, a refusal or
    // a restore: the edits they answer are over.
    Connections {
        target: page.window_state
        function onLocal_shortcuts_shown() {
            page.drop_edits([play_pause_row, next_row, previous_row, search_row, queue_row, collapse_group_row,
                             expand_group_row])
        }
        function onGlobal_shortcuts_shown() {
            page.drop_edits([global_play_pause_row, global_next_row, global_previous_row, global_search_row,
                             global_mini_player_row, global_track_notice_row])
        }
    }

    // While any row waits for a chord the global shortcuts are let go, so a
    // chord they hold is captured rather than run. A capture that moves to
    // another row counts that row in before the first one lets go.
    property int capturing_rows: 0
    readonly property bool holding_global_shortcuts: capturing_rows > 0
    onHolding_global_shortcutsChanged: window_state.hold_global_shortcuts(holding_global_shortcuts)
    Component.onDestruction: {
        if (holding_global_shortcuts)
            window_state.hold_global_shortcuts(false)
    }

    implicitHeight: content.implicitHeight

    // Each row reads its own member of the window, so a name that is not one
    // fails the lint.
    component ChordRow: ShortcutChordRow {
        width: parent ? parent.width : 0
        onCapturingChanged: page.capturing_rows += capturing ? 1 : -1
    }

    component ShortcutCard: Rectangle {
        id: card
        property string title: ""
        property string subtitle: ""
        property string hint: ""
        // The card's rows, between its subtitle and its hint.
        default property alias rows: rows_column.data
        readonly property real preferred_height: card_column.implicitHeight + 2 * Theme.px(16)
        color: "transparent"
        border.width: 1
        border.color: Theme.surface_5
        radius: Theme.px(12)

        Column {
            id: card_column
            x: Theme.px(16)
            y: Theme.px(16)
            width: card.width - 2 * Theme.px(16)
            spacing: Theme.px(4)

            Text {
                objectName: "card_title"
                width: parent.width
                text: card.title
                font.pixelSize: Theme.px(16)
                font.weight: Font.Bold
                color: Theme.ink_7
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Text {
                width: parent.width
                text: card.subtitle
                font.pixelSize: Theme.px(12)
                color: Theme.muted_3
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Column {
                id: rows_column
                width: parent.width
                spacing: card_column.spacing
            }

            Text {
                visible: card.hint !== ""
                width: parent.width
                text: card.hint
                wrapMode: Text.WordWrap
                font.pixelSize: Theme.px(11)
                color: Theme.muted_3
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    // Side by side on a wide page, one above the other otherwise; the
    // in-player box keeps a fixed least height so the two line up.
    readonly property bool wide_layout: width >= Theme.px(680)
    readonly property real app_card_height: Math.max(app_card.preferred_height, Theme.px(401))
    readonly property real global_card_height: wide_layout ? Math.max(app_card_height, global_card.preferred_height)
                                                           : global_card.preferred_height

    Column {
        id: content
        width: page.width
        spacing: Theme.px(12)

        Item {
            width: parent.width
            height: Theme.px(38) + 16

            SettingsRowActionButton {
                id: restore_button
                objectName: "restore_shortcuts_button"
                x: 8
                y: 8
                width: Math.max(parent.width - 16, 0)
                height: Theme.px(38)
                text: qsTr("Restaurar atajos")
                // The page's buttons act on the pointer only.
                activeFocusOnTab: false
                onClicked: {
                    if (page.settings)
                        page.settings.reset_shortcuts()
                }
            }
        }

        Text {
            width: parent.width
            text: qsTr("Accesos principales, agrupados según dónde funcionan.")
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.px(13)
            color: Theme.muted_3
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Item {
            objectName: "shortcut_cards"
            width: parent.width
            height: page.wide_layout ? Math.max(page.app_card_height, page.global_card_height)
                                     : page.app_card_height + Theme.px(16) + page.global_card_height

            ShortcutCard {
                id: app_card
                objectName: "app_shortcuts_card"
                width: page.wide_layout ? (parent.width - Theme.px(16)) / 2 : parent.width
                height: page.app_card_height
                title: qsTr("Atajos dentro de Melvo")
                subtitle: qsTr("Activos mientras usas el reproductor.")
                hint: qsTr("Tamaño de interfaz · Ctrl + + / Ctrl + − / Ctrl + 0")

                ChordRow {
                    id: play_pause_row
                    objectName: "chord_row_shortcut_play_pause"
                    action_label: qsTr("Reproducir / pausar")
                    shortcut_text: page.window_state.shortcut_play_pause
                }
                ChordRow {
                    id: next_row
                    objectName: "chord_row_shortcut_next"
                    action_label: qsTr("Canción siguiente")
                    shortcut_text: page.window_state.shortcut_next
                }
                ChordRow {
                    id: previous_row
                    objectName: "chord_row_shortcut_previous"
                    action_label: qsTr("Canción anterior")
                    shortcut_text: page.window_state.shortcut_previous
                }
                ChordRow {
                    id: search_row
                    objectName: "chord_row_shortcut_search"
                    action_label: qsTr("Enfocar búsqueda")
                    shortcut_text: page.window_state.shortcut_search
                }
                ChordRow {
                    id: queue_row
                    objectName: "chord_row_shortcut_queue"
                    action_label: qsTr("Añadir a la cola")
                    shortcut_text: page.window_state.shortcut_queue
                }
                ChordRow {
                    id: collapse_group_row
                    objectName: "chord_row_shortcut_collapse_group"
                    action_label: qsTr("Plegar carpeta")
                    shortcut_text: page.window_state.shortcut_collapse_group
                }
                ChordRow {
                    id: expand_group_row
                    objectName: "chord_row_shortcut_expand_group"
                    action_label: qsTr("Desplegar carpeta")
                    shortcut_text: page.window_state.shortcut_expand_group
                }
            }

            ShortcutCard {
                id: global_card
                objectName: "global_shortcuts_card"
                x: page.wide_layout ? app_card.width + Theme.px(16) : 0
                y: page.wide_layout ? 0 : page.app_card_height + Theme.px(16)
                width: parent.width - x
                height: page.global_card_height
                title: qsTr("Atajos globales")
                subtitle: qsTr("Disponibles desde otras aplicaciones.")

                ChordRow {
                    id: global_play_pause_row
                    objectName: "chord_row_global_play_pause"
                    action_label: qsTr("Reproducir / pausar")
                    shortcut_text: page.window_state.global_play_pause
                }
                ChordRow {
                    id: global_next_row
                    objectName: "chord_row_global_next"
                    action_label: qsTr("Canción siguiente")
                    shortcut_text: page.window_state.global_next
                }
                ChordRow {
                    id: global_previous_row
                    objectName: "chord_row_global_previous"
                    action_label: qsTr("Canción anterior")
                    shortcut_text: page.window_state.global_previous
                }
                ChordRow {
                    id: global_search_row
                    objectName: "chord_row_global_search"
                    action_label: qsTr("Buscar música")
                    shortcut_text: page.window_state.global_search
                }
                ChordRow {
                    id: global_mini_player_row
                    objectName: "chord_row_global_mini_player"
                    action_label: qsTr("Mostrar minirreproductor")
                    shortcut_text: page.window_state.global_mini_player
                }
                ChordRow {
                    id: global_track_notice_row
                    objectName: "chord_row_global_track_notice"
                    action_label: qsTr("Mostrar pista actual")
                    shortcut_text: page.window_state.global_track_notice
                }
            }
        }

        Rectangle {
            objectName: "global_shortcuts_block"
            width: parent.width
            height: Math.max(Theme.px(24), state_column.implicitHeight) + 2 * Theme.px(12)
            color: "transparent"
            border.width: 1
            border.color: Theme.surface_5
            radius: Theme.px(9)

            // The texts keep a fixed 8 px inset inside their scaled cell.
            Column {
                id: state_column
                objectName: "global_state_column"
                x: Theme.px(12)
                y: Theme.px(12)
                width: Math.max(parent.width - 3 * Theme.px(12) - global_switch.width, 0)
                padding: 8
                spacing: 8

                Text {
                    objectName: "global_state_line"
                    width: Math.max(parent.width - 16, 0)
                    text: page.global_enabled ? qsTr("Atajos globales activados") : qsTr("Atajos globales desactivados")
                    font.pixelSize: Theme.px(13)
                    font.weight: Font.Bold
                    color: Theme.ink_7
                }

                Text {
                    objectName: "global_note"
                    width: Math.max(parent.width - 16, 0)
                    // A status from the desktop comes as it is, untranslated.
                    text: page.global_status !== "" ? page.global_status
                          : page.global_available ? qsTr("El sistema puede reservar algunas combinaciones.")
                                                  : qsTr("Atajos globales no disponibles en este escritorio.")
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.pixelSize: Theme.px(12)
                    color: Theme.muted_3
                }
            }

            SettingsOptionSwitch {
                id: global_switch
                objectName: "global_switch"
                x: parent.width - width - Theme.px(12)
                y: Theme.px(12)
                active: page.global_available
                checked: page.global_enabled
                label: qsTr("Atajos globales")
                onToggled: page.toggle_global_shortcuts()
            }
        }

        Item {
            objectName: "shortcuts_actions"
            width: parent.width
            height: Theme.px(32) + 16

            FooterActionButton {
                id: save_global_button
                objectName: "save_global_shortcuts_button"
                x: save_app_button.x - 8 - width
                y: 8
                width: Math.max(natural_width, 20)
                label: qsTr("Guardar atajos globales")
                onClicked: page.apply_global_shortcuts(page.global_enabled)
            }

            FooterActionButton {
                id: save_app_button
                objectName: "save_app_shortcuts_button"
                x: parent.width - 8 - width
                y: 8
                width: Math.max(natural_width, 20)
                label: qsTr("Guardar atajos")
                onClicked: page.save_app_shortcuts()
            }
        }
    }
}
