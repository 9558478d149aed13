pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Melvo

// The "Temas" section: six built-in looks as cards, following the desktop's
// light or dark appearance, the background pictures of the transparent
// look, the custom palette editor and moving palettes in and out of theme
// files. The gallery changes no setting: every choice leaves as a settings
// action (or as the five palette texts), and the new state comes back
// through its inputs. Only whether the palette editor is open is its own,
// and it is forgotten with the section.
Item {
    id: theme_gallery

    // The settings screen's host and its window; the inputs below follow the
    // window unless they are set directly.
    property SettingsHost settings: null
    required property MainWindow window_state

    property string theme_mode: window_state.theme_mode
    property bool classic_look: window_state.classic_theme
    property bool dark: window_state.dark
    property bool custom_palette_active: Theme.custom_palette
    // The saved palette as five "#rrggbb" texts.
    property var palette_texts: window_state.palette_choices
    property real content_width: width

    property bool palette_editor_open: false
    readonly property int palette_text_count: palette_texts && palette_texts.length !== undefined ? palette_texts.length : 0
    readonly property bool follows_system: theme_mode === "system" && !classic_look

    signal action(int action)
    signal save_palette(string sidebar, string library, string player, string queue, string controls)

    onAction: (chosen) => {
        if (settings)
            settings.settings_action(chosen)
    }
    onSave_palette: (sidebar, library, player, queue, controls) => {
        if (settings)
            settings.save_palette(sidebar, library, player, queue, controls)
    }

    // Escape closes the editor as "Cerrar editor" does, once a colour picker
    // open in it has taken its own Escape.
    EscapeCloses {
        open: theme_gallery.palette_editor_open
              && !(editor_slot.count > 0 && (editor_slot.itemAt(0) as PaletteEditor).picker_open)
        onClose_requested: theme_gallery.palette_editor_open = false
    }

    // Scrolls the view the gallery lies in the least that shows a part of
    // it whole, its top first when it is taller than the view. False
    // outside a view or before the part is laid out.
    property Flickable page_view: null
    function bring_into_view(part: Item): bool {
        let view = theme_gallery.parent
        while (view !== null && !(view instanceof Flickable))
            view = view.parent
        const flickable = view as Flickable
        page_view = flickable
        if (flickable === null || part.height <= 0)
            return false
        const top = part.mapToItem(flickable.contentItem, 0, 0).y
        const bottom = top + part.height
        const margin = Theme.px(12)
        let y = flickable.contentY
        if (bottom + margin > y + flickable.height)
            y = bottom + margin - flickable.height
        if (top - margin < y)
            y = top - margin
        // The view's content may not have grown by the part yet: it is
        // then tried again as the layout settles.
        const most = Math.max(0, flickable.contentHeight - flickable.height)
        flickable.contentY = Math.max(0, Math.min(most, y))
        return true
    }

    // Whether a card stands for the look in use.
    function card_active(card_action: int): bool {
        const plain = !custom_palette_active && !classic_look
        switch (card_action) {
        case SettingsAction.ThemeLight:
            return plain && (theme_mode === "light" || (theme_mode === "system" && !dark))
        case SettingsAction.ThemeDark:
            return plain && (theme_mode === "dark" || (theme_mode === "system" && dark))
        case SettingsAction.ThemeMidnight:
            return plain && theme_mode === "midnight"
        case SettingsAction.ThemeClassic:
            return classic_look && dark
        case SettingsAction.ThemeClassicLight:
            return classic_look && !dark
        case SettingsAction.ThemeTransparent:
            return theme_mode === "transparent"
        }
        return false
    }

    // Leaving the system mode keeps the variant the interface shows now.
    function follow_system_clicked() {
        action(!follows_system ? SettingsAction.ThemeSystem
                               : (dark ? SettingsAction.ThemeDark : SettingsAction.ThemeLight))
    }

    readonly property var cards: [
        { title: qsTr("Claro"), key: "theme-light", action: SettingsAction.ThemeLight,
          accent: "#4385EF", background: "#F8FBFF", surface: "#E9EFF9" },
        { title: qsTr("Oscuro"), key: "theme-dark", action: SettingsAction.ThemeDark,
          accent: "#76AAFF", background: "#101D31", surface: "#1C2D45" },
        { title: "Midnight", key: "theme-midnight", action: SettingsAction.ThemeMidnight,
          accent: "#9E97FF", background: "#15182F", surface: "#222344" },
        { title: qsTr("Clásico"), key: "theme-classic", action: SettingsAction.ThemeClassic,
          accent: "#08D5E6", background: "#231E35",
          surface: "#392749", secondary: "#F7488B" },
        { title: qsTr("Clásico Light"), key: "theme-classic-light", action: SettingsAction.ThemeClassicLight,
          accent: "#067584", background: "#F8FBFF",
          surface: "#EDF5F8", secondary: "#B82760" },
        { title: qsTr("Atmósfera"), key: "theme-transparent", action: SettingsAction.ThemeTransparent,
          accent: "#8FE7F5", background: "#233954",
          surface: "#2D3E62", secondary: "#D18FD7" }
    ]

    implicitWidth: content_width
    implicitHeight: content.implicitHeight

    component BoxedRow: SettingsOptionRow {
        width: parent ? parent.width : 0
        height: Theme.px(63)
        card: true
        active: true
    }

    component Heading: Text {
        width: parent ? parent.width : 0
        font.pixelSize: Theme.px(15)
        font.weight: Font.Bold
        color: Theme.ink_8
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Column {
        id: content
        width: theme_gallery.content_width
        spacing: Theme.px(12)

        Text {
            objectName: "themes_description"
            width: parent.width
            text: qsTr("Elige un estilo visual o crea una variante personalizada. La distribución se configura en Apariencia.")
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.px(14)
            color: Theme.muted_3
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.surface_5
        }

        Heading {
            text: qsTr("Galería de temas")
        }

        // The cards share the strip's width down to 145 px each; below that
        // the row keeps its width and the strip scrolls sideways.
        Flickable {
            id: strip
            objectName: "theme_card_strip"
            readonly property real view_width: Math.max(theme_gallery.content_width, Theme.px(50))
            readonly property real gap: Theme.px(14)
            readonly property real row_minimum: 6 * Theme.px(145) + 5 * gap
            readonly property bool scrolls: row_minimum > view_width
            readonly property real card_width: (contentWidth - 5 * gap) / 6

            width: view_width
            height: scrolls ? Theme.px(250) : Theme.px(236)
            contentWidth: Math.max(view_width, row_minimum)
            contentHeight: Theme.px(236)
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.horizontal: ScrollBar {
                objectName: "theme_card_scroll_bar"
                policy: strip.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            Row {
                spacing: strip.gap

                Repeater {
                    model: theme_gallery.cards
                    delegate: ThemePreviewCard {
                        required property var modelData
                        objectName: "theme_card_" + modelData.key
                        width: strip.card_width
                        height: Theme.px(236)
                        title: modelData.title
                        accent_color: modelData.accent
                        preview_background: modelData.background
                        surface_color: modelData.surface
                        highlight_color: modelData.secondary ?? modelData.surface
                        active: theme_gallery.card_active(modelData.action)
                        onApply: theme_gallery.action(modelData.action)
                    }
                }
            }
        }

        SettingsOptionRow {
            objectName: "follow_system_row"
            width: parent.width
            title: qsTr("Seguir la apariencia del sistema")
            description: qsTr("Usar Claro u Oscuro según el escritorio.")
            has_switch: true
            checked: theme_gallery.follows_system
            active: true
            onActivated: theme_gallery.follow_system_clicked()
        }

        Repeater {
            model: theme_gallery.theme_mode === "transparent" ? 1 : 0
            delegate: BackgroundGallery {
                objectName: "background_gallery"
                width: theme_gallery.content_width
                content_width: theme_gallery.content_width
                onAction: (chosen) => theme_gallery.action(chosen)
            }
        }

        Heading {
            text: qsTr("Personalización")
        }

        BoxedRow {
            objectName: "create_theme_row"
            icon: "appearance"
            title: qsTr("Crear tema propio")
            description: qsTr("Personaliza los colores del tema actual.")
            action_text: qsTr("Crear tema")
            onActivated: theme_gallery.palette_editor_open = true
        }

        BoxedRow {
            objectName: "component_editor_row"
            icon: "settings"
            title: qsTr("Editor por componentes")
            description: qsTr("Barra lateral, biblioteca, reproductor, cola y controles.")
            action_text: theme_gallery.palette_editor_open ? qsTr("Cerrar editor") : qsTr("Abrir editor")
            onActivated: theme_gallery.palette_editor_open = !theme_gallery.palette_editor_open
        }

        Repeater {
            id: editor_slot
            model: theme_gallery.palette_editor_open && theme_gallery.palette_text_count === 5 ? 1 : 0
            delegate: PaletteEditor {
                id: palette_editor
                objectName: "palette_editor"
                // Opened from its buttons, often below the page's fold: it
                // comes into view, and is kept there while the page's layout
                // settles, until the user scrolls the page.
                property bool reveal_pending: true
                function reveal() {
                    if (reveal_pending)
                        theme_gallery.bring_into_view(palette_editor)
                }
                Component.onCompleted: reveal()
                onYChanged: reveal()
                onHeightChanged: reveal()
                Connections {
                    target: palette_editor.reveal_pending ? theme_gallery.page_view : null
                    function onContentHeightChanged() { palette_editor.reveal() }
                    function onMovementStarted() { palette_editor.reveal_pending = false }
                }
                width: theme_gallery.content_width
                height: implicitHeight
                content_width: theme_gallery.content_width
                custom_palette_active: theme_gallery.custom_palette_active
                palette_texts: theme_gallery.palette_texts
                onAction: (chosen) => theme_gallery.action(chosen)
                onSave_palette: (sidebar, library, player, queue, controls) =>
                                theme_gallery.save_palette(sidebar, library, player, queue, controls)
            }
        }

        BoxedRow {
            objectName: "theme_files_row"
            icon: "arrow-down"
            title: qsTr("Importar y exportar temas")
            description: qsTr("Comparte paletas guardadas.")
            action_text: qsTr("Exportar")
            secondary_action_text: qsTr("Importar")
            onActivated: theme_gallery.action(SettingsAction.ExportTheme)
            onSecondary_activated: theme_gallery.action(SettingsAction.ImportTheme)
        }
    }
}
