import QtQuick
import Melvo

// The window's top strip: logo, view heading, the library or settings search,
// focus-mode and mini-player buttons, the theme toggle and the window
// controls. The empty parts move the window. Every action leaves through a
// signal; maximize/restore flips `window_maximized`.
Rectangle {
    id: bar

    property bool settings_mode: false
    property bool support_mode: false
    property string library_search_text: ""
    property string settings_search_text: ""
    property string shortcut_search: ""
    property bool focus_mode_active: false
    property bool dark: false
    property bool window_maximized: false
    // The active search field (library or settings) holds the keyboard focus.
    readonly property bool search_focused: !support_mode
        && (settings_mode ? settings_field.activeFocus : library_field.activeFocus)

    // Texts that change with the inputs.
    readonly property string theme_toggle_label: dark ? qsTr("Cambiar a tema claro") : qsTr("Cambiar a tema oscuro")
    readonly property string search_tooltip: (settings_mode ? qsTr("Buscar ajustes (")
                                                            : qsTr("Buscar canciones y enfocar resultados ("))
        + shortcut_search + ")"
    readonly property string placeholder_text: settings_mode ? qsTr("Buscar ajustes: idioma, fuente, temas, atajos…")
                                                             : qsTr("Buscar por título, artista, álbum o archivo")

    // Row widths. The fixed cells take 526 px; the search box grows to its
    // preferred width first, then the drag area (library views) or the
    // spacer (settings) takes what is left.
    readonly property real fixed_width: Theme.px(212 + 24 + 5 * 39 + 86 + 9)
    readonly property bool heading_shown: !settings_mode && !support_mode
    readonly property bool drag_area_shown: !settings_mode
    // The heading takes its text's width where 148 px cannot hold it: its
    // font is rounded to whole pixels, which at some interface sizes makes
    // it wider than the scaled cell.
    readonly property real heading_width: heading_shown
        ? Math.max(Theme.px(125), Math.ceil(view_heading.implicitWidth),
                   Math.min(Theme.px(148), width - fixed_width - Theme.px(68) - Theme.px(160))) : 0
    readonly property real spacer_width: settings_mode
        ? Math.max(0, width - fixed_width - search_width) : (support_mode ? 0 : Theme.px(68))
    readonly property real search_width: support_mode ? 0
        : settings_mode ? Math.max(Theme.px(160), Math.min(Theme.px(420), width - fixed_width))
        : Math.max(Theme.px(160), Math.min(Theme.px(455), width - fixed_width - heading_width - Theme.px(68)))
    readonly property real drag_width: drag_area_shown
        ? Math.max(0, width - fixed_width - heading_width - search_width - spacer_width) : 0
    // The least width at which every cell keeps its least width, so that
    // the window buttons stay inside the bar: the library views' row, the
    // wider one (the settings row needs the fixed cells and the least
    // search box only).
    readonly property real minimum_width: fixed_width + Math.max(Theme.px(125), Math.ceil(view_heading.implicitWidth))
        + Theme.px(68) + Theme.px(160)
    readonly property real search_height: Theme.px(settings_mode ? 40 : 52)
    readonly property real search_x: Theme.px(212 + 24) + heading_width + drag_width
    readonly property real buttons_x: search_x + search_width + spacer_width

    signal library_search_edited(string text)
    signal settings_search_edited(string text)
    signal step_into_list(int step)
    signal go_to_list()
    signal accept_settings_search()
    signal play_from_search()
    signal mini_player_clicked()
    signal close_clicked()
    signal minimize_clicked()
    signal focus_mode_clicked()
    signal theme_toggle_clicked()
    signal dark_toggled(bool value)
    signal maximize_toggled(bool value)
    // A drag on an empty part asked the window system to move the window.
    signal window_move_requested()

    // Focuses the active search field with its whole text selected.
    function focus_search_field() {
        const field = settings_mode ? settings_field : library_field
        field.forceActiveFocus()
        field.selectAll()
    }

    // Empties the library search and reports the edit.
    function clear_search() {
        if (library_search_text === "")
            return
        library_search_edited("")
    }

    // A rectangle with no colour draws no gradient either: the gradient's
    // own top colour stands for it in the transparent look.
    color: Theme.transparent_mode ? Theme.transparent_top : "transparent"
    gradient: Theme.transparent_mode ? Theme.transparent_gradient : null

    // Logo block, the width of the side panel.
    Item {
        id: logo_block
        objectName: "logo_block"
        width: Theme.px(212)
        height: bar.height

        // The side panel's own background, so the logo block and the
        // sidebar below it read as one column (transparent in the
        // transparent look, where the bar's gradient shows).
        Rectangle {
            objectName: "logo_fill"
            anchors.fill: parent
            color: Theme.window_background
            radius: bar.window_maximized ? 0 : Theme.px(12)
            // Only the top-left corner is rounded: cover the other three.
            Rectangle {
                visible: parent.radius > 0 && parent.color.a > 0
                x: parent.radius
                width: parent.width - parent.radius
                height: parent.height
                color: parent.color
            }
            Rectangle {
                visible: parent.radius > 0 && parent.color.a > 0
                y: parent.radius
                width: parent.width
                height: parent.height - parent.radius
                color: parent.color
            }
        }

        // The mark's "M" and the word's "elvo" in the font on show: the word
        // starts at the same place beside the M whatever the font's width,
        // and the two stand centred in the block.
        Item {
            objectName: "logo_mark"
            x: Math.round((logo_block.width - width) / 2)
            y: Theme.px(12)
            width: logo_text.x + Math.ceil(logo_text.implicitWidth)
            height: Theme.px(62)
            Image {
                objectName: "logo_m"
                y: Theme.px(14)
                width: Theme.px(34)
                height: Theme.px(34)
                // Drawn at the size shown: the picture's own 256 px would
                // stay in memory for as long as the mark shows.
                source: IconSet.source("brand", Theme.icon_color, width, height)
                fillMode: Image.PreserveAspectFit
                Accessible.role: Accessible.Graphic
            }
            Text {
                id: logo_text
                objectName: "logo_text"
                // Tucked under the M's right leg, as the default sans sets it.
                x: Theme.px(25)
                height: Theme.px(62)
                text: "elvo"
                font.pixelSize: Math.round(Theme.px(23))
                font.weight: Font.Bold
                color: Theme.ink_7
                verticalAlignment: Text.AlignVCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        WindowDragRegion {
            anchors.fill: parent
            onMove_requested: bar.window_move_requested()
        }
    }

    // The gap after the logo.
    WindowDragRegion {
        x: Theme.px(212)
        width: Theme.px(24)
        height: bar.height
        onMove_requested: bar.window_move_requested()
    }

    Text {
        id: view_heading
        objectName: "view_heading"
        visible: bar.heading_shown
        x: Theme.px(236)
        width: bar.heading_width
        height: Theme.px(67)
        text: qsTr("Mi música")
        font.pixelSize: Math.round(Theme.px(26))
        font.weight: Font.Bold
        color: Theme.ink_7
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    WindowDragRegion {
        objectName: "title_drag_area"
        visible: bar.drag_area_shown
        x: Theme.px(236) + bar.heading_width
        width: bar.drag_width
        height: bar.height
        onMove_requested: bar.window_move_requested()
    }

    // Search box.
    Item {
        id: search_box
        objectName: "search_box"
        visible: !bar.support_mode
        x: bar.search_x
        width: bar.search_width
        height: Theme.px(62)

        Rectangle {
            id: pill
            objectName: "search_pill"
            y: Theme.px(10)
            width: parent.width
            height: bar.search_height
            radius: height / 2
            color: Theme.surface_7
            border.width: 1
            border.color: Theme.surface_8

            Icon {
                objectName: "search_icon"
                x: Theme.px(11)
                y: (pill.height - height) / 2
                width: Theme.px(14)
                height: Theme.px(14)
                name: "search"
                color: Theme.muted_1
            }

            Text {
                id: placeholder
                objectName: "search_placeholder"
                visible: (bar.settings_mode ? bar.settings_search_text : bar.library_search_text) === ""
                x: Theme.px(36)
                width: Math.max(0, pill.width - Theme.px(36) - 8)
                height: pill.height
                text: bar.placeholder_text
                font.pixelSize: Math.round(Theme.px(13))
                color: Theme.muted_1
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }

            TitleSearchInput {
                id: library_field
                objectName: "library_search_field"
                visible: !bar.settings_mode
                x: Theme.px(36)
                width: Math.max(0, pill.width - Theme.px(36) - Theme.px(bar.library_search_text === "" ? 10 : 36))
                height: pill.height
                text: bar.library_search_text
                accessible_label: qsTr("Buscar música")
                onEdited: bar.library_search_edited(text)
                onKey_pressed: function(event) {
                    if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
                        bar.step_into_list(event.key === Qt.Key_Down ? 1 : -1)
                        event.accepted = true
                    } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        bar.play_from_search()
                        event.accepted = true
                    } else if (event.key === Qt.Key_Escape) {
                        // The search is emptied first, so the list the
                        // keys move into is the whole view again.
                        bar.clear_search()
                        bar.go_to_list()
                        event.accepted = true
                    }
                }
            }

            ActionButton {
                id: clear_button
                objectName: "clear_search_button"
                // Above the search box's tooltip area, so the pointer
                // reaches the button's own fill and tooltip.
                z: 1
                visible: !bar.settings_mode && bar.library_search_text !== ""
                x: pill.width - Theme.px(28) - Theme.px(6)
                y: (pill.height - height) / 2
                width: Theme.px(28)
                height: Theme.px(28)
                radius: Theme.px(7)
                keyboard_focusable: true
                tooltip: qsTr("Borrar búsqueda")
                onTriggered: bar.clear_search()

                Icon {
                    anchors.centerIn: parent
                    width: Theme.px(14)
                    height: Theme.px(14)
                    name: "close"
                    color: Theme.ink_6
                }
            }

            TitleSearchInput {
                id: settings_field
                objectName: "settings_search_field"
                visible: bar.settings_mode
                x: Theme.px(36)
                width: Math.max(0, pill.width - Theme.px(46))
                height: pill.height
                text: bar.settings_search_text
                accessible_label: qsTr("Buscar ajustes")
                onEdited: bar.settings_search_edited(text)
                onKey_pressed: function(event) {
                    if (event.key === Qt.Key_Escape) {
                        bar.go_to_list()
                        event.accepted = true
                    } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        bar.accept_settings_search()
                        event.accepted = true
                    }
                }
            }

            TooltipTriggerArea {
                objectName: "search_tooltip_area"
                anchors.fill: parent
                enabled: !bar.support_mode
                // A narrow box cuts the hint; the tooltip then shows it whole.
                text: placeholder.visible && placeholder.truncated ? bar.placeholder_text + "\n" + bar.search_tooltip
                                                                   : bar.search_tooltip
            }
        }
    }

    WindowDragRegion {
        visible: bar.settings_mode
        x: bar.search_x + bar.search_width
        width: bar.spacer_width
        height: bar.height
        onMove_requested: bar.window_move_requested()
    }

    Row {
        x: bar.buttons_x
        y: Theme.px(7)

        ToolbarButton {
            objectName: "focus_mode_control"
            tooltip: bar.focus_mode_active ? qsTr("Salir del modo concentración") : qsTr("Activar modo concentración")
            icon: "focus"
            text: bar.focus_mode_active ? "◉" : "◎"
            onClicked: bar.focus_mode_clicked()
        }
        ToolbarButton {
            objectName: "mini_player_control"
            tooltip: qsTr("Mostrar minirreproductor compacto")
            icon: "panel-right"
            text: "▣"
            onClicked: bar.mini_player_clicked()
        }

        // Theme toggle: shows the look a click switches to. It takes the
        // pointer over the bar's whole height; only its pill lights up.
        ActionButton {
            id: theme_toggle
            objectName: "theme_toggle"
            y: -Theme.px(7)
            width: Theme.px(86)
            height: Theme.px(50)
            hover_fill: "transparent"
            tooltip: qsTr("Cambiar entre tema claro y oscuro")
            accessible_name: bar.theme_toggle_label
            onTriggered: bar.theme_toggle_clicked()

            Rectangle {
                objectName: "theme_pill"
                y: Theme.px(9)
                width: Theme.px(86)
                height: Theme.px(32)
                radius: Theme.px(7)
                color: theme_toggle.hovered ? Theme.surface_9 : "transparent"
                Icon {
                    objectName: "theme_icon"
                    x: Theme.px(9)
                    y: Theme.px(10)
                    width: Theme.px(12)
                    height: Theme.px(12)
                    name: bar.dark ? "sun" : "moon"
                    color: Theme.ink_6
                }
                Text {
                    objectName: "theme_label"
                    x: Theme.px(27)
                    width: Theme.px(54)
                    anchors.verticalCenter: parent.verticalCenter
                    text: bar.dark ? qsTr("Claro") : qsTr("Oscuro")
                    font.pixelSize: Math.round(Theme.px(15))
                    color: Theme.ink_6
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }

        ToolbarButton {
            objectName: "minimize_control"
            tooltip: qsTr("Minimizar ventana")
            icon: "minus"
            text: "−"
            onClicked: bar.minimize_clicked()
        }
        ToolbarButton {
            objectName: "maximize_control"
            tooltip: bar.window_maximized ? qsTr("Restaurar ventana") : qsTr("Maximizar ventana")
            icon: "maximize"
            text: bar.window_maximized ? "❐" : "□"
            onClicked: bar.maximize_toggled(!bar.window_maximized)
        }
        ToolbarButton {
            objectName: "close_control"
            tooltip: qsTr("Cerrar ventana")
            icon: "close"
            text: "×"
            accent: true
            onClicked: bar.close_clicked()
        }
    }
}
